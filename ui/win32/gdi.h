// Scoped GDI objects for the windows' painting: an object deleted when it
// goes, and one selected into a DC for a scope, the old one put back.
// Windows-only.
#pragma once

#include <windows.h>

namespace velmorastine {

template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~GdiObject() { Reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }
  Handle Release() {
    Handle handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  Handle handle_ = nullptr;
};

using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;

// An object selected into a DC until the end of the scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object)
      : dc_(dc), old_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A memory DC compatible with another, deleted when it goes.
class MemoryDc {
 public:
  explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// A window's DC for a scope (GetDC / ReleaseDC); the screen's for a null
// window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// WM_PAINT's DC for the handler's scope (BeginPaint / EndPaint).
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() { EndPaint(window_, &paint_); }
  HDC get() const { return dc_; }
  const RECT& part() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

// A small double buffer over a part of a DC: drawn into in the target's own
// coordinates, then put on the target at once, so that what is drawn in
// layers never flickers there.
class DoubleBuffer {
 public:
  DoubleBuffer(HDC target, const RECT& part)
      : target_(target),
        part_(part),
        dc_(target),
        bitmap_(CreateCompatibleBitmap(target, part.right - part.left, part.bottom - part.top)),
        selected_(dc_.get(), bitmap_.get()) {
    if (*this) SetViewportOrgEx(dc_.get(), -part.left, -part.top, nullptr);
  }
  DoubleBuffer(const DoubleBuffer&) = delete;
  DoubleBuffer& operator=(const DoubleBuffer&) = delete;

  HDC get() const { return dc_.get(); }
  explicit operator bool() const { return dc_ && bitmap_; }
  // The buffer onto the target, where its part lies.
  void Flush() {
    if (!*this) return;
    SetViewportOrgEx(dc_.get(), 0, 0, nullptr);
    BitBlt(target_, part_.left, part_.top, part_.right - part_.left, part_.bottom - part_.top,
           dc_.get(), 0, 0, SRCCOPY);
    SetViewportOrgEx(dc_.get(), -part_.left, -part_.top, nullptr);
  }

 private:
  HDC target_;
  RECT part_;
  MemoryDc dc_;
  Bitmap bitmap_;
  Selected selected_;
};

}  // namespace velmorastine
