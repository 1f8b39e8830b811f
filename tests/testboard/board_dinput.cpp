// The scripted test board: a dinput8.dll that serves the system keyboard,
// the system mouse and scripted game controllers from a script file, injects
// the script's faults and traces every call. Test-only; never shipped.
//
// This is the COM layer: it checks the callers' arguments, traces each call
// and leaves what the devices hold and answer to the portable model
// (board_model.h), handing it the time. A device given an event sets it
// from a thread of its own at each of its records' times; that thread and
// the caller's calls take the device's lock in turn.
#include <windows.h>
// After <windows.h>, which they build on.
#include <dinput.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_trace.h"
#include "locked.h"

// The SDK's predefined data formats, to tell which one the caller passed.
extern "C" const DIDATAFORMAT c_dfDIKeyboard, c_dfDIMouse, c_dfDIMouse2, c_dfDIJoystick,
    c_dfDIJoystick2;

namespace testboard {

// The portable model has no Windows headers to take its codes from, so these assertions stop the
// build if one of its status values drifts from the SDK's. S_FALSE, DI_NOEFFECT and
// DI_BUFFEROVERFLOW are one value, so a single status name covers all three.
static_assert(status::False == S_FALSE && status::False == DI_NOEFFECT &&
                  status::False == DI_BUFFEROVERFLOW,
              "S_FALSE");
static_assert(status::InvalidParam == static_cast<HRESULT>(DIERR_INVALIDPARAM),
              "DIERR_INVALIDPARAM");
static_assert(status::NotAcquired == static_cast<HRESULT>(DIERR_NOTACQUIRED), "DIERR_NOTACQUIRED");
static_assert(status::InputLost == static_cast<HRESULT>(DIERR_INPUTLOST), "DIERR_INPUTLOST");
static_assert(status::Acquired == static_cast<HRESULT>(DIERR_ACQUIRED), "DIERR_ACQUIRED");
static_assert(status::NotBuffered == static_cast<HRESULT>(DIERR_NOTBUFFERED), "DIERR_NOTBUFFERED");
static_assert(status::Unplugged == static_cast<HRESULT>(DIERR_UNPLUGGED), "DIERR_UNPLUGGED");

namespace {

// Property pseudo-GUIDs are small integers cast to a GUID reference.
constexpr std::uintptr_t PropBufferSize = 1, PropAxisMode = 2, PropRange = 4;

// ---- the board's global state -------------------------------------------

// The model's notes go to the trace as they are.
class TraceNotes final : public ModelNotes {
 public:
  // The text goes through "%s" so that a percent sign in a note is printed, not read as a format.
  void Note(const std::string& device, const char* what, const std::string& text) override {
    Trace(device.c_str(), what, "%s", text.c_str());
  }
};

// State shared by the whole DLL. The order of the first two members matters: the model is
// constructed with a reference to the notes, so the notes must come before it.
struct Board {
  TraceNotes notes;
  BoardModel model{notes};
  bool loaded = false;
  bool scriptOk = false;
  std::string scriptError;
  DWORD base = 0;  // timeGetTime at the first DirectInput8Create
};
// Objects reach the script and the model through this one instance, so call counts and faults
// carry on from one device object to the next.
Board board;

// The model's time: milliseconds after the first DirectInput8Create.
std::uint32_t Since(DWORD now) { return static_cast<std::uint32_t>(now - board.base); }
// The subtraction in Since is unsigned, so it survives the wrap of timeGetTime: with a base of
// 0xFFFFFFF0 and a clock at 0x10 the result is 0x20, or 32 ms.
std::uint32_t Now() { return Since(timeGetTime()); }

// The script's fault for this call, when one applies; otherwise what
// answer() gives, the call's own checks and doing.
template <class Answer>
HRESULT FaultOr(const std::string& device, const char* call, Answer answer) {
  // A fault replaces the call altogether: answer() is not run, even if the scripted status is a
  // success, so the model's state stays as it was. A call that must still do its work under a
  // positive status cannot use this helper; GetDeviceData asks the model itself for that reason.
  std::int32_t status = 0;
  if (board.model.Faulted(device, call, Now(), &status)) return status;
  return answer();
}

void LoadScript() {
  if (board.loaded) return;
  // Set before anything can fail, so a script that could not be opened is not tried again;
  // scriptOk then stays false and scriptError keeps the reason for later DirectInput8Create calls.
  board.loaded = true;
  OpenTrace();
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("VELMORASTINE_BOARD_SCRIPT", path, sizeof path);
  std::string text;
  // GetEnvironmentVariableA returns 0 for an unset variable and the size it needs when the buffer
  // is too small. Both leave the text empty, and an empty text is still handed to the model to
  // load.
  if (length > 0 && length < sizeof path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      board.scriptError = std::string("cannot open script ") + path;
      return;
    }
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(file);
  }
  // No script named: no controllers, no records, no faults.
  board.scriptOk = board.model.Load(text);
  // From here on scriptError holds either the failed open or the model's own message, and
  // DirectInput8Create traces whichever it is.
  if (!board.scriptOk) board.scriptError = board.model.error();
}

// ---- names for the trace ------------------------------------------------

const char* GuidName(REFGUID g) {
  // Null means the GUID has no name here; GuidText relies on that to fall back to the hexadecimal
  // form.
  if (IsEqualGUID(g, GUID_SysKeyboard)) return "GUID_SysKeyboard";
  if (IsEqualGUID(g, GUID_SysMouse)) return "GUID_SysMouse";
  if (IsEqualGUID(g, IID_IDirectInput8A)) return "IID_IDirectInput8A";
  if (IsEqualGUID(g, IID_IDirectInput8W)) return "IID_IDirectInput8W";
  if (IsEqualGUID(g, IID_IDirectInputDevice8A)) return "IID_IDirectInputDevice8A";
  if (IsEqualGUID(g, IID_IDirectInputDevice8W)) return "IID_IDirectInputDevice8W";
  if (IsEqualGUID(g, IID_IUnknown)) return "IID_IUnknown";
  return nullptr;
}

// Holds its text by value, so a temporary can be passed straight to Trace: it lives until the end
// of the full expression. The hexadecimal form takes 38 characters and a terminator, which fits
// the 40 bytes.
struct GuidText {
  char text[40];
  explicit GuidText(REFGUID g) {
    if (const char* name = GuidName(g)) {
      std::snprintf(text, sizeof text, "%s", name);
      return;
    }
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  }
};

bool SameFormat(const DIDATAFORMAT& a, const DIDATAFORMAT& b) {
  // dwSize is compared first, so a structure of another size is turned away before its other
  // fields are read. The equal object counts are what let the loop below index both arrays with
  // the same i.
  if (a.dwSize != b.dwSize || a.dwObjSize != b.dwObjSize || a.dwFlags != b.dwFlags ||
      a.dwDataSize != b.dwDataSize || a.dwNumObjs != b.dwNumObjs)
    return false;
  for (DWORD i = 0; i < a.dwNumObjs; ++i) {
    const DIOBJECTDATAFORMAT& x = a.rgodf[i];
    const DIOBJECTDATAFORMAT& y = b.rgodf[i];
    if (x.dwOfs != y.dwOfs || x.dwType != y.dwType || x.dwFlags != y.dwFlags) return false;
    // A null pguid is a value of its own in a data format (the object may be of any type), so it
    // matches only another null. This test also makes both pointers non-null before they are
    // dereferenced on the next line.
    if ((x.pguid == nullptr) != (y.pguid == nullptr)) return false;
    if (x.pguid != nullptr && !IsEqualGUID(*x.pguid, *y.pguid)) return false;
  }
  return true;
}

// The predefined format the caller passed, compared field by field (the
// caller's copy lives in its own image, so the pointer says nothing).
const char* FormatName(const DIDATAFORMAT* f) {
  // The caller must pass a non-null format; SetDataFormat checks for that first.
  struct Known {
    const DIDATAFORMAT* format;
    const char* name;
  };
  const Known known[] = {{&c_dfDIKeyboard, "c_dfDIKeyboard"},
                         {&c_dfDIMouse, "c_dfDIMouse"},
                         {&c_dfDIMouse2, "c_dfDIMouse2"},
                         {&c_dfDIJoystick, "c_dfDIJoystick"},
                         {&c_dfDIJoystick2, "c_dfDIJoystick2"}};
  for (const Known& k : known)
    if (SameFormat(*f, *k.format)) return k.name;
  return "custom";
}

const char* PropertyName(std::uintptr_t id) {
  switch (id) {
    case PropBufferSize:
      return "DIPROP_BUFFERSIZE";
    case PropAxisMode:
      return "DIPROP_AXISMODE";
    case PropRange:
      return "DIPROP_RANGE";
  }
  return "other";
}

const GUID* AxisGuid(int i) {
  // The table has eight entries, so i must be 0 to 7. Both sliders share one type GUID and differ
  // only in their offset and instance number.
  static const GUID* const guids[] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                      &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
  return guids[i];
}

// DIJOFS_X, DIJOFS_Y, ... and the two sliders.
DWORD AxisOffset(int i) { return static_cast<DWORD>(4 * i); }
// The instance number sits above the type bits: axis 3 gives 0x302. FindAxis compares against this
// same value, so what EnumObjects reports can be handed back to SetProperty with DIPH_BYID.
DWORD AxisType(int i) { return DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(i); }

// Builds a GUID from the controller's index in the script, so EnumDevices and CreateDevice agree
// without a stored table. Index 2 gives a Data1 of 0xB0A7D002 and a last byte of 2. The instance
// and product GUIDs differ only in Data3, and CreateDevice accepts only the instance one.
GUID ControllerGuid(int index, bool product) {
  GUID g = {0xB0A7D000u + static_cast<unsigned long>(index),
            0x7E57,
            static_cast<unsigned short>(product ? 1 : 2),
            {0x8B, 0x0A, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00}};
  g.Data4[7] = static_cast<unsigned char>(index);
  return g;
}

// ---- COM objects -------------------------------------------------------------

// IUnknown for one interface: QueryInterface answers it and IUnknown, the
// count starts at 1, and the last Release deletes the object. Each call is
// traced under the object's name.
template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    HRESULT hr = E_NOINTERFACE;
    if (out == nullptr) {
      hr = E_POINTER;
    } else if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, iid_)) {
      *out = this;
      // The pointer handed out is a reference of its own, which the caller must release.
      AddRef();
      hr = S_OK;
    } else {
      *out = nullptr;
    }
    Trace(name(), "QueryInterface", "riid=%s hr=%s", GuidText(riid).text, StatusText(hr).text);
    return hr;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object may be gone by the return. The trace comes
    // before the delete, since it needs the object's name and, in a device, its lock and model.
    const ULONG left = --refs_;
    TraceRelease(left);
    if (left == 0) delete this;
    return left;
  }

  virtual const char* name() const = 0;

 protected:
  // Only a reference to the IID is kept, so it must outlive the object; the derived classes pass
  // the SDK's constants.
  explicit ComObject(REFIID iid) : iid_(iid) {}
  virtual ~ComObject() = default;
  virtual void TraceRelease(ULONG left) { Trace(name(), "Release", "refs=%lu", left); }

  // Leaves a line in the trace as well as failing, so a caller that starts to use a further method
  // shows up by that method's name.
  HRESULT NotImplemented(const char* method) {
    Trace(name(), "NotImplemented", "method=%s", method);
    return E_NOTIMPL;
  }

 private:
  const IID& iid_;
  ULONG refs_ = 1;
};

// ---- devices --------------------------------------------------------------

enum class Kind { Keyboard, Mouse, Controller };

// CountCall numbers the objects made for one device: the first is "keyboard", the second
// "keyboard#2". Faults still go by the plain ID, so they apply across all objects of a device.
std::string ObjectName(const std::string& id) {
  // A second object of the same device is traced apart.
  const std::uint32_t n = board.model.CountCall(id, "object");
  return n > 1 ? id + "#" + std::to_string(n) : id;
}

class Device final : public ComObject<IDirectInputDevice8A> {
 public:
  Device(Kind kind, const ScriptController* controller, const std::string& id)
      : ComObject(IID_IDirectInputDevice8A),
        kind_(kind),
        controller_(controller),
        id_(id),
        name_(ObjectName(id)),
        model_(board.model, board.base, id, name_, board.notes) {
    // No other thread can want the lock yet: the notifier starts only in SetEventNotification.
    InitializeCriticalSection(&lock_);
  }

  const char* name() const override { return name_.c_str(); }

  // IDirectInputDevice8A: what the utility calls.
  HRESULT STDMETHODCALLTYPE EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context,
                                        DWORD flags) override {
    // Counts the callbacks made, the one that answered DIENUM_STOP included: if the third of six
    // axes stops the walk, the trace says 3.
    int calls = 0;
    const HRESULT hr = FaultOr(id_, "enumobjects", [&]() -> HRESULT {
      if (callback == nullptr) return DIERR_INVALIDPARAM;
      // DIDFT_ALL is zero, so it needs a test of its own; the mask test alone would refuse it. The
      // keyboard, the mouse and a filter without axes succeed with no callback.
      if (kind_ != Kind::Controller || (flags != DIDFT_ALL && (flags & DIDFT_AXIS) == 0))
        return DI_OK;
      for (int i = 0; i < controller_->axes; ++i) {
        DIDEVICEOBJECTINSTANCEA object = {};
        object.dwSize = sizeof object;
        object.guidType = *AxisGuid(i);
        object.dwOfs = AxisOffset(i);
        object.dwType = AxisType(i);
        object.dwFlags = DIDOI_ASPECTPOSITION;
        std::snprintf(object.tszName, sizeof object.tszName, "Axis %d", i);
        ++calls;
        // The device's lock is not held here, so the callback may call back into the device, for
        // instance to set an axis range. Such calls appear in the trace before this callback's own
        // line.
        const BOOL answer = callback(&object, context);
        Trace(name(), "EnumObjectsCallback", "index=%d type=0x%lX answer=%d", i,
              static_cast<unsigned long>(object.dwType), answer);
        if (answer == DIENUM_STOP) break;
      }
      return DI_OK;
    });
    Trace(name(), "EnumObjects", "flags=0x%lX callbacks=%d hr=%s",
          static_cast<unsigned long>(flags), calls, StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override {
    // The property is an integer dressed as a GUID reference, so only its address may be used;
    // reading through it would touch memory near address zero.
    const auto id = reinterpret_cast<std::uintptr_t>(&property);
    const char* prop = PropertyName(id);
    char args[160] = "";
    HRESULT hr = DI_OK;
    if (header == nullptr) {
      hr = DIERR_INVALIDPARAM;
    } else {
      // The header is traced before it is judged, so a refused call still shows what was passed.
      // The values behind the header are read only when dwSize says they are there.
      int used = std::snprintf(args, sizeof args, "size=%lu header=%lu obj=0x%lX how=%lu",
                               header->dwSize, header->dwHeaderSize, header->dwObj, header->dwHow);
      if (id == PropRange && header->dwSize >= sizeof(DIPROPRANGE)) {
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        std::snprintf(args + used, sizeof args - used, " min=%ld max=%ld", range->lMin,
                      range->lMax);
      } else if (id != PropRange && header->dwSize >= sizeof(DIPROPDWORD)) {
        std::snprintf(args + used, sizeof args - used, " value=%lu",
                      reinterpret_cast<const DIPROPDWORD*>(header)->dwData);
      }
      // The name under which a script's fault can pick out one property, apart from the SDK name
      // used in the trace.
      const char* short_name = id == PropBufferSize ? "buffersize"
                               : id == PropAxisMode ? "axismode"
                               : id == PropRange    ? "range"
                                                    : "other";
      std::int32_t faulted = 0;
      // PropertyFaulted takes the place of FaultOr here because the property's name is part of the
      // question. As there, a fault means the property is not applied.
      const Locked locked(lock_);
      hr = board.model.PropertyFaulted(id_, short_name, Now(), &faulted)
               ? faulted
               : ApplyProperty(id, header);
    }
    Trace(name(), "SetProperty", "prop=%s %s hr=%s", prop, args, StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Acquire() override {
    const Locked locked(lock_);
    // Records that fell due before this call are dealt with first, while the device is still in
    // its old state; only then does the acquisition change it. The same t goes to both steps, so
    // no record can come due between them.
    const std::uint32_t t = Advance();
    const HRESULT hr = FaultOr(id_, "acquire", [&] { return model_.Acquire(t); });
    Trace(name(), "Acquire", "hr=%s", StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Unacquire() override {
    const Locked locked(lock_);
    // Brings the device up to date while it is still acquired, so records due before this moment
    // are not treated as having come after the release.
    Advance();
    const HRESULT hr = FaultOr(id_, "unacquire", [&] { return model_.Unacquire(); });
    Trace(name(), "Unacquire", "hr=%s", StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records,
                                          LPDWORD inOut, DWORD flags) override {
    const Locked locked(lock_);
    const std::uint32_t t = Advance();
    // Kept apart because *inOut is overwritten with the number delivered; the trace shows both.
    const DWORD asked = inOut != nullptr ? *inOut : 0;
    // Counted and traced here, but a positive status only replaces the
    // read's own answer.
    std::int32_t faultStatus = DI_OK;
    const bool faulted = board.model.Faulted(id_, "getdevicedata", t, &faultStatus);
    HRESULT hr = DI_OK;
    char list[1024] = "";
    // A failing fault skips the read altogether, so the model's buffer is left alone as well as
    // the caller's count.
    if (faulted && FAILED(faultStatus)) {
      hr = faultStatus;  // the count stays as the caller left it
    } else if (inOut == nullptr || recordSize != sizeof(DIDEVICEOBJECTDATA)) {
      hr = DIERR_INVALIDPARAM;
    } else {
      std::vector<BoardRecord> delivered;
      // The peek flag is passed down, so whether the records stay in the buffer is settled by the
      // model. The status may be a success other than DI_OK, hence the SUCCEEDED test.
      hr = model_.Read(t, asked, (flags & DIGDD_PEEK) != 0, &delivered);
      if (SUCCEEDED(hr)) {
        int used = 0;
        for (std::size_t i = 0; i < delivered.size(); ++i) {
          const BoardRecord& r = delivered[i];
          // A null array still goes through the read and gets the count back, which lets a caller
          // count or drop records without taking them. A non-null one must have room for all that
          // are delivered.
          if (records != nullptr) {
            records[i] = DIDEVICEOBJECTDATA{};
            records[i].dwOfs = r.ofs;
            records[i].dwData = r.data;
            records[i].dwTimeStamp = r.stamp;
            records[i].dwSequence = r.sequence;
          }
          // This limits only the trace; the caller gets every delivered record. One entry takes at
          // most 33 characters, so the 40 kept free mean none is cut off, and 24 entries come to
          // at most 792 of the 1024 bytes.
          if (i < 24 && used < static_cast<int>(sizeof list) - 40)
            used +=
                std::snprintf(list + used, sizeof list - used, "%s%lu:0x%lX:%lu", i ? "," : "",
                              static_cast<unsigned long>(r.ofs), static_cast<unsigned long>(r.data),
                              static_cast<unsigned long>(r.stamp));
        }
        *inOut = static_cast<DWORD>(delivered.size());
        // The records and the count have already been handed over, so the caller sees the scripted
        // status together with real data.
        if (faulted) hr = faultStatus;  // a positive status, e.g. DI_BUFFEROVERFLOW
      }
    }
    Trace(name(), "GetDeviceData", "size=%lu in=%lu flags=0x%lX out=%lu hr=%s records=%s",
          recordSize, asked, flags, inOut != nullptr ? *inOut : 0, StatusText(hr).text,
          list[0] ? list : "-");
    return hr;
  }

  HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override {
    const Locked locked(lock_);
    Advance();
    // Worked out before the fault is asked for, so a faulted call still shows which format was
    // passed.
    const char* fname = format != nullptr ? FormatName(format) : "null";
    const HRESULT hr = FaultOr(id_, "setdataformat", [&]() -> HRESULT {
      // Only the structure's size is checked; a format traced as "custom" is accepted here too,
      // and the model is not told which one it was.
      if (format == nullptr || format->dwSize != sizeof(DIDATAFORMAT)) return DIERR_INVALIDPARAM;
      return model_.SetDataFormat();
    });
    if (format != nullptr)
      Trace(name(), "SetDataFormat",
            "format=%s size=%lu objsize=%lu flags=0x%lX datasize=%lu numobjs=%lu hr=%s", fname,
            format->dwSize, format->dwObjSize, format->dwFlags, format->dwDataSize,
            format->dwNumObjs, StatusText(hr).text);
    else
      Trace(name(), "SetDataFormat", "format=null hr=%s", StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override {
    char className[64] = "";
    const bool isWindow = window != nullptr && IsWindow(window);
    if (isWindow) GetClassNameA(window, className, sizeof className);
    // GA_ROOT walks up the parents, so a window is its own root only when it is top-level; a child
    // window is refused below with E_HANDLE.
    const bool topLevel = isWindow && GetAncestor(window, GA_ROOT) == window;
    const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD ground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    const HRESULT hr = FaultOr(id_, "setcooperativelevel", [&]() -> HRESULT {
      // Exactly one flag of each pair must be set. 10 (non-exclusive 2, background 8) passes; 11
      // has both 1 and 2, and 2 alone names neither foreground nor background. The flags are
      // judged before the window, so a call wrong in both gets DIERR_INVALIDPARAM.
      if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
          ground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
      return topLevel ? DI_OK : E_HANDLE;
    });
    Trace(name(), "SetCooperativeLevel",
          "flags=%lu hwnd=0x%lX window=%d toplevel=%d class=%s hr=%s", flags,
          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)), isWindow ? 1 : 0,
          topLevel ? 1 : 0, className[0] ? className : "-", StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Poll() override {
    const Locked locked(lock_);
    const std::uint32_t t = Advance();
    // A controller answers with the status its script entry gives; for the keyboard and the mouse,
    // which need no polling, it is DI_NOEFFECT. The short-circuit matters, as controller_ is null
    // for those two.
    const std::int32_t pollStatus =
        kind_ == Kind::Controller ? controller_->pollStatus : DI_NOEFFECT;
    const HRESULT hr = FaultOr(id_, "poll", [&] { return model_.Poll(t, pollStatus); });
    Trace(name(), "Poll", "hr=%s", StatusText(hr).text);
    return hr;
  }

  // Everything else the utility never calls.
  HRESULT STDMETHODCALLTYPE GetCapabilities(LPDIDEVCAPS) override {
    return NotImplemented("GetCapabilities");
  }
  HRESULT STDMETHODCALLTYPE GetProperty(REFGUID, LPDIPROPHEADER) override {
    return NotImplemented("GetProperty");
  }
  HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD, LPVOID) override {
    return NotImplemented("GetDeviceState");
  }
  // Refused while acquired, as on Windows (Wine lets it pass). The event
  // is set at each record time to come while the device is acquired and
  // not lost; null takes it back.
  HRESULT STDMETHODCALLTYPE SetEventNotification(HANDLE event) override {
    // Must come before the lock is taken: the notifier takes the same lock, so waiting for its end
    // while holding it could wait for ever. It also means no thread is using event_ while it is
    // replaced.
    StopNotifier();
    HRESULT hr = DI_OK;
    {
      const Locked locked(lock_);
      Advance();
      hr = FaultOr(id_, "seteventnotification", [&] { return model_.SetEventNotification(); });
      // After a refusal or a fault the former event stays in force.
      if (SUCCEEDED(hr)) event_ = event;
      Trace(name(), "SetEventNotification", "event=%s hr=%s", event != nullptr ? "set" : "null",
            StatusText(hr).text);
    }
    // Runs after a failed call as well, so the former event goes on being signalled by a new
    // thread. Without this, a refused change would silence the device.
    if (event_ != nullptr) StartNotifier();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override {
    return NotImplemented("GetObjectInfo");
  }
  HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPDIDEVICEINSTANCEA) override {
    return NotImplemented("GetDeviceInfo");
  }
  HRESULT STDMETHODCALLTYPE RunControlPanel(HWND, DWORD) override {
    return NotImplemented("RunControlPanel");
  }
  HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD, REFGUID) override {
    return NotImplemented("Initialize");
  }
  HRESULT STDMETHODCALLTYPE CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*,
                                         LPUNKNOWN) override {
    return NotImplemented("CreateEffect");
  }
  HRESULT STDMETHODCALLTYPE EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override {
    return NotImplemented("EnumEffects");
  }
  HRESULT STDMETHODCALLTYPE GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override {
    return NotImplemented("GetEffectInfo");
  }
  HRESULT STDMETHODCALLTYPE GetForceFeedbackState(LPDWORD) override {
    return NotImplemented("GetForceFeedbackState");
  }
  HRESULT STDMETHODCALLTYPE SendForceFeedbackCommand(DWORD) override {
    return NotImplemented("SendForceFeedbackCommand");
  }
  HRESULT STDMETHODCALLTYPE EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID,
                                                     DWORD) override {
    return NotImplemented("EnumCreatedEffectObjects");
  }
  HRESULT STDMETHODCALLTYPE Escape(LPDIEFFESCAPE) override { return NotImplemented("Escape"); }
  HRESULT STDMETHODCALLTYPE SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override {
    return NotImplemented("SendDeviceData");
  }
  HRESULT STDMETHODCALLTYPE EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID,
                                              DWORD) override {
    return NotImplemented("EnumEffectsInFile");
  }
  HRESULT STDMETHODCALLTYPE WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override {
    return NotImplemented("WriteEffectToFile");
  }
  HRESULT STDMETHODCALLTYPE BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override {
    return NotImplemented("BuildActionMap");
  }
  HRESULT STDMETHODCALLTYPE SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override {
    return NotImplemented("SetActionMap");
  }
  HRESULT STDMETHODCALLTYPE GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA) override {
    return NotImplemented("GetImageInfo");
  }

 private:
  // The last Release has already stopped the notifier through TraceRelease, so this stop normally
  // finds nothing to do. The thread must be gone before the lock is deleted, because it enters it.
  // Being private, the destructor leaves Release as the way to end an object.
  ~Device() override {
    StopNotifier();
    DeleteCriticalSection(&lock_);
  }

  void TraceRelease(ULONG left) override {
    // On the last release the thread must end before the object does, as it works on the device's
    // model, name and event. It is stopped outside the lock for the same reason as in
    // SetEventNotification.
    if (left == 0) StopNotifier();
    const Locked locked(lock_);
    Trace(name(), "Release", "refs=%lu acquired=%d", left, model_.acquired() ? 1 : 0);
  }

  // The notifier: one thread while the device holds an event, which
  // sleeps until each record time to come and sets the event then, when
  // the device signals at that time ("SetEvent" in the trace).
  void StartNotifier() {
    // A manual-reset event, so once set it stays set and the thread finds it at whichever wait
    // comes next. It has to exist before the thread does, since the thread waits on it.
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    notifier_ = CreateThread(nullptr, 0, RunNotifier, this, 0, nullptr);
  }
  void StopNotifier() {
    if (notifier_ == nullptr) return;
    // The order is fixed: signal, wait, then close, because the thread may use stop_ until it has
    // ended. The caller must not hold lock_. Clearing the handles makes a second call return at
    // once.
    SetEvent(stop_);
    WaitForSingleObject(notifier_, INFINITE);
    CloseHandle(notifier_);
    CloseHandle(stop_);
    notifier_ = nullptr;
    stop_ = nullptr;
  }
  static DWORD WINAPI RunNotifier(LPVOID self) {
    auto& device = *static_cast<Device*>(self);
    // Times up to the start are skipped, so a restarted notifier does not signal old records
    // again.
    const std::uint32_t from = Now();
    for (const std::uint32_t t : device.model_.RecordTimes()) {
      if (t <= from) continue;
      // A wait can end a little before the clock reaches t, so the time is read again after each
      // one: at 990 for a record at 1000 it waits 10 ms, and if the clock then says 999, 1 ms
      // more. A signalled stop_ ends the thread from here.
      for (;;) {
        const std::uint32_t now = Now();
        if (now >= t) break;
        if (WaitForSingleObject(device.stop_, t - now) == WAIT_OBJECT_0) return 0;
      }
      // Taken only once the time has come, so the caller's calls are not held up while the thread
      // sleeps.
      const Locked locked(device.lock_);
      // The model is given the record's own time, not the clock's: a record at 1000 noticed at
      // 1003 is still handled as 1000, and SignalsAt is asked about that same time.
      device.model_.Advance(t);
      if (!device.model_.SignalsAt(t)) continue;
      SetEvent(device.event_);
      // Adding the base undoes Since, so the trace shows the time on the timeGetTime clock.
      Trace(device.name(), "SetEvent", "at=%lu", static_cast<unsigned long>(board.base + t));
    }
    return 0;
  }

  // The time now, with every record that has come due by then delivered.
  std::uint32_t Advance() {
    // Call with lock_ held, since the notifier advances the same model. The time is returned so
    // that the caller can use that one reading for the rest of its work.
    const std::uint32_t t = Now();
    model_.Advance(t);
    return t;
  }

  // The object an ID or an offset addresses: an axis index, or -1.
  int FindAxis(DWORD how, DWORD obj) const {
    // Axis 2 is found as 0x202 by ID or as 8 by offset. The ID must match AxisType exactly, so one
    // with other type bits is not found.
    if (kind_ != Kind::Controller) return -1;
    for (int i = 0; i < controller_->axes; ++i) {
      if (how == DIPH_BYID && obj == AxisType(i)) return i;
      if (how == DIPH_BYOFFSET && obj == AxisOffset(i)) return i;
    }
    return -1;
  }

  HRESULT ApplyProperty(std::uintptr_t id, LPCDIPROPHEADER header) {
    if (header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
    // The size must be exact, not just large enough: 24 bytes for a range and 20 for a single
    // value. An unknown property is checked as a single value before it is refused as unsupported.
    const DWORD wanted = id == PropRange ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD);
    if (header->dwSize != wanted) return DIERR_INVALIDPARAM;
    if (header->dwHow == DIPH_DEVICE) {
      // DIPH_DEVICE addresses the whole device, so an object number beside it is a contradiction
      // and is refused.
      if (header->dwObj != 0) return DIERR_INVALIDPARAM;
    } else if (header->dwHow == DIPH_BYID || header->dwHow == DIPH_BYOFFSET) {
      if (FindAxis(header->dwHow, header->dwObj) < 0) return DIERR_OBJECTNOTFOUND;
    } else {
      return DIERR_INVALIDPARAM;
    }
    // Within bounds for a range too, as the exact size was checked above; there it reads the place
    // of lMin and goes unused.
    const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    switch (id) {
      case PropBufferSize:
        if (header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
        return model_.SetBufferSize(value);
      case PropAxisMode:
        // Passes 0 (absolute) and 1 (relative) and refuses anything above; an axis mode belongs to
        // the whole device, not to one axis.
        if (header->dwHow != DIPH_DEVICE || value > DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
        return model_.SetAxisMode();
      case PropRange: {
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // An empty or reversed range is refused: -1000 to 1000 passes, 0 to 0 does not. The limits
        // are checked and traced but not kept in this layer.
        if (kind_ != Kind::Controller || range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
        return DI_OK;
      }
    }
    return DIERR_UNSUPPORTED;
  }

  Kind kind_;
  // Points into the loaded script, which must therefore outlive the device. Null for the keyboard
  // and the mouse, so test kind_ before using it.
  const ScriptController* controller_;
  std::string id_;
  // Must stay declared before model_, which is constructed from it; members are initialised in the
  // order of declaration.
  std::string name_;
  DeviceModel model_;
  CRITICAL_SECTION lock_;
  // Closing the handle is left to the caller; the device only sets it.
  HANDLE event_ = nullptr;     // the caller's, set by the notifier
  HANDLE notifier_ = nullptr;  // the notifier thread, while there is an event
  HANDLE stop_ = nullptr;      // tells the notifier to end
};

// ---- the DirectInput object --------------------------------------------------

bool ClassMatches(DWORD type, Kind kind) {
  // The low byte holds either a device class or a device type, and the SDK's values for the two do
  // not overlap, so one switch serves both. The mask drops a subtype in the higher bytes. A value
  // not listed matches no device.
  const DWORD devClass = type & 0xFF;
  switch (devClass) {
    case DI8DEVCLASS_ALL:
      return true;
    case DI8DEVCLASS_POINTER:
    case DI8DEVTYPE_MOUSE:
      return kind == Kind::Mouse;
    case DI8DEVCLASS_KEYBOARD:
    case DI8DEVTYPE_KEYBOARD:
      return kind == Kind::Keyboard;
    case DI8DEVCLASS_GAMECTRL:
    case DI8DEVTYPE_JOYSTICK:
      return kind == Kind::Controller;
  }
  return false;
}

class DirectInput final : public ComObject<IDirectInput8A> {
 public:
  DirectInput() : ComObject(IID_IDirectInput8A) {}

  const char* name() const override { return "dinput"; }

  HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* out,
                                         LPUNKNOWN outer) override {
    Kind kind = Kind::Keyboard;
    const ScriptController* controller = nullptr;
    bool present = true;
    std::string id;
    if (IsEqualGUID(guid, GUID_SysKeyboard)) {
      id = "keyboard";
    } else if (IsEqualGUID(guid, GUID_SysMouse)) {
      id = "mouse";
      kind = Kind::Mouse;
    } else {
      const auto& all = board.model.script().controllers;
      for (size_t i = 0; i < all.size(); ++i) {
        if (IsEqualGUID(guid, ControllerGuid(static_cast<int>(i), false))) {
          controller = &all[i];
          id = all[i].id;
          kind = Kind::Controller;
          // Presence is judged at the time of the call: a controller the script has not attached
          // yet, or has taken away, is refused as not registered although its GUID is known.
          present = all[i].PresentAt(Now());
        }
      }
    }
    Device* device = nullptr;
    // The only place a device is made, so any earlier refusal, and any fault that replaces this
    // call, leaves the pointer null.
    auto create = [&]() -> HRESULT {
      if (out == nullptr) return E_POINTER;
      if (outer != nullptr) return DIERR_NOAGGREGATION;
      if (id.empty() || !present) return DIERR_DEVICENOTREG;
      // The new object starts with a count of 1, and that reference becomes the caller's.
      device = new Device(kind, controller, id);
      return DI_OK;
    };
    // An unknown GUID is no device of the script's, so no fault applies.
    const HRESULT hr = id.empty() ? create() : FaultOr(id, "createdevice", create);
    // Written on failure too, as null, so the caller never keeps a stale pointer.
    if (out != nullptr) *out = device;
    Trace("dinput", "CreateDevice", "guid=%s outer=%s device=%s hr=%s", GuidText(guid).text,
          outer != nullptr ? "set" : "null", device != nullptr ? device->name() : "-",
          StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback,
                                        LPVOID context, DWORD flags) override {
    int calls = 0;
    const HRESULT hr = FaultOr("dinput", "enumdevices", [&]() -> HRESULT {
      if (callback == nullptr) return DIERR_INVALIDPARAM;
      struct Entry {
        Kind kind;
        int index;
      };
      // The list is complete before the first callback, so a controller that comes or goes during
      // the walk does not change it. The system devices use -1 because they have no place in the
      // script.
      std::vector<Entry> entries = {{Kind::Keyboard, -1}, {Kind::Mouse, -1}};
      // Only the controllers attached now.
      for (const std::size_t i : board.model.PresentControllers(Now()))
        entries.push_back({Kind::Controller, static_cast<int>(i)});
      for (const Entry& e : entries) {
        if (!ClassMatches(type, e.kind)) continue;
        DIDEVICEINSTANCEA instance = {};
        instance.dwSize = sizeof instance;
        const char* product = "Keyboard";
        const char* id = "keyboard";
        if (e.kind == Kind::Keyboard) {
          instance.guidInstance = instance.guidProduct = GUID_SysKeyboard;
          instance.dwDevType = DI8DEVTYPE_KEYBOARD;
        } else if (e.kind == Kind::Mouse) {
          instance.guidInstance = instance.guidProduct = GUID_SysMouse;
          instance.dwDevType = DI8DEVTYPE_MOUSE;
          product = "Mouse";
          id = "mouse";
        } else {
          // The index is the controller's place in the script, not among those attached: with only
          // the second one present it is still 1, so its GUID stays the same as others come and
          // go.
          const ScriptController& c = board.model.script().controllers[e.index];
          instance.guidInstance = ControllerGuid(e.index, false);
          instance.guidProduct = ControllerGuid(e.index, true);
          // The subtype goes in the second byte, above the type. Usage page 1 with usage 4 is the
          // HID standard's generic desktop joystick.
          instance.dwDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
          instance.wUsagePage = 1;
          instance.wUsage = 4;
          product = c.product.c_str();
          id = c.id.c_str();
        }
        // Product names come from the script, so they are passed as arguments and not as formats;
        // a name longer than the field is cut and still terminated.
        std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s", product);
        std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s", product);
        ++calls;
        const BOOL answer = callback(&instance, context);
        Trace("dinput", "EnumDevicesCallback", "device=%s product=\"%s\" answer=%d", id, product,
              answer);
        if (answer == DIENUM_STOP) break;
      }
      return DI_OK;
    });
    Trace("dinput", "EnumDevices", "type=%lu flags=%lu callbacks=%d hr=%s", type, flags, calls,
          StatusText(hr).text);
    return hr;
  }

  HRESULT STDMETHODCALLTYPE GetDeviceStatus(REFGUID) override {
    return NotImplemented("GetDeviceStatus");
  }
  HRESULT STDMETHODCALLTYPE RunControlPanel(HWND, DWORD) override {
    return NotImplemented("RunControlPanel");
  }
  HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD) override {
    return NotImplemented("Initialize");
  }
  HRESULT STDMETHODCALLTYPE FindDevice(REFGUID, LPCSTR, LPGUID) override {
    return NotImplemented("FindDevice");
  }
  HRESULT STDMETHODCALLTYPE EnumDevicesBySemantics(LPCSTR, LPDIACTIONFORMATA,
                                                   LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID,
                                                   DWORD) override {
    return NotImplemented("EnumDevicesBySemantics");
  }
  HRESULT STDMETHODCALLTYPE ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK,
                                             LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) override {
    return NotImplemented("ConfigureDevices");
  }

 private:
  ~DirectInput() override = default;
};

}  // namespace
}  // namespace testboard

using namespace testboard;

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid,
                                             LPVOID* out, LPUNKNOWN outer) {
  // Must be read before LoadScript, which sets the flag.
  const bool first = !board.loaded;
  LoadScript();
  // Taken after the script is read, so the loading does not eat into the scripted times. Later
  // calls keep the first base, and all objects share one time line.
  if (first) board.base = timeGetTime();
  HRESULT hr = DI_OK;
  // A script that failed to load fails each create call, with the reason traced again every time,
  // so a test cannot run on by mistake without its script.
  if (!board.scriptOk) {
    Trace("dinput", "ScriptError", "%s", board.scriptError.c_str());
    hr = DIERR_INVALIDPARAM;
  } else {
    hr = FaultOr("dinput", "create", [&]() -> HRESULT {
      if (out == nullptr) return E_POINTER;
      // Only version 0x0800 passes: 0x0700 is answered as too old and 0x0801 as too new.
      if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
      if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
      if (outer != nullptr) return DIERR_NOAGGREGATION;
      if (!IsEqualGUID(riid, IID_IDirectInput8A)) return DIERR_NOINTERFACE;
      return DI_OK;
    });
  }
  // Decided by hr alone, so a scripted positive status still yields an object, while a failing one
  // yields null.
  if (out != nullptr)
    *out = SUCCEEDED(hr) ? static_cast<IDirectInput8A*>(new DirectInput) : nullptr;
  // Shows in the trace whether the caller passed its executable's module handle, null or another
  // module's.
  const char* module = instance == nullptr                     ? "null"
                       : instance == GetModuleHandleA(nullptr) ? "exe"
                                                               : "other";
  Trace("dinput", "DirectInput8Create", "base=%lu hinst=%s version=0x%04lX riid=%s outer=%s hr=%s",
        static_cast<unsigned long>(board.base), module, version, GuidText(riid).text,
        outer != nullptr ? "set" : "null", StatusText(hr).text);
  return hr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // The last argument is not looked at, so the line appears both when the DLL is unloaded and when
  // the process ends.
  if (reason == DLL_PROCESS_DETACH) Trace("dll", "Detach", "pid=%lu", GetCurrentProcessId());
  return TRUE;
}
