// The scripted test board, met the way the utility meets it: loaded as
// dinput8.dll and driven through IDirectInput8A and IDirectInputDevice8A.
#include <windows.h>
// After <windows.h>, which they build on.
#include <dinput.h>
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CreateFn = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);

std::string Here(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of("\\/") + 1) + name;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One board per process: the DLL loads its script at the first
// DirectInput8Create, so every test shares this script.
const char* const script =
    "# two look-alikes, then the board\n"
    "controller other \"pc-darts\" axes=1\n"
    "controller board \"PC-DARTS 1\" axes=3\n"
    "at 1000 board press 5\n"
    "at 1000 board release 5\n"
    "at 1000 board record 0 0x1234   # an axis\n"
    "fault board getdevicedata calls 2-2\n"
    "fault board setproperty:range status 0x80070057 call 2\n"
    "# the event: two records of one report, one later, one during a loss\n"
    "at 3000 board press 7\n"
    "at 3000 board release 7\n"
    "at 3200 board press 8\n"
    "lost board at 3400 for 300\n"
    "at 3500 board press 9\n"
    "at 3900 board press 10\n";

class BoardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tracePath = Here("testboard_smoke.trace");
    DeleteFileA(tracePath.c_str());
    WriteFile(Here("testboard_smoke.script"), script);
    SetEnvironmentVariableA("VELMORASTINE_BOARD_SCRIPT", Here("testboard_smoke.script").c_str());
    SetEnvironmentVariableA("VELMORASTINE_BOARD_TRACE", tracePath.c_str());
    module = LoadLibraryA("dinput8.dll");
    ASSERT_NE(module, nullptr);
    create = reinterpret_cast<CreateFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "DirectInput8Create")));
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(create(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput8A,
                     reinterpret_cast<void**>(&di), nullptr),
              DI_OK);
    window = CreateWindowExA(0, "STATIC", "board", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    if (di != nullptr) {
      EXPECT_EQ(di->Release(), 0u);
    }
    DestroyWindow(window);
  }

  static IDirectInputDevice8A* CreateBoard() {
    GUID guid = {};
    EXPECT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, PickBoard, &guid, DIEDFL_ATTACHEDONLY), DI_OK);
    IDirectInputDevice8A* device = nullptr;
    EXPECT_EQ(di->CreateDevice(guid, &device, nullptr), DI_OK);
    return device;
  }

  static BOOL CALLBACK PickBoard(LPCDIDEVICEINSTANCEA instance, LPVOID context) {
    seen.push_back(instance->tszProductName);
    if (std::string(instance->tszProductName).rfind("PC-DARTS", 0) != 0) return DIENUM_CONTINUE;
    *static_cast<GUID*>(context) = instance->guidInstance;
    return DIENUM_STOP;
  }

  // timeGetTime at DirectInput8Create, as the trace tells it.
  static DWORD Base() {
    const std::string trace = ReadFile(tracePath);
    const size_t at = trace.find("base=");
    return at == std::string::npos ? 0 : std::stoul(trace.substr(at + 5));
  }
  // Milliseconds until the script's time `at` has passed, with a margin.
  static DWORD Due(DWORD at) {
    const LONG left = static_cast<LONG>(Base() + at - timeGetTime());
    return left > 0 ? static_cast<DWORD>(left) + 50 : 50;
  }

  static DIPROPDWORD Dword(DWORD value) {
    DIPROPDWORD p = {};
    p.diph.dwSize = sizeof p;
    p.diph.dwHeaderSize = sizeof p.diph;
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = value;
    return p;
  }

  static inline HMODULE module = nullptr;
  static inline CreateFn create = nullptr;
  static inline IDirectInput8A* di = nullptr;
  static inline HWND window = nullptr;
  static inline std::string tracePath;
  static inline std::vector<std::string> seen;
};

TEST_F(BoardTest, CreateChecksVersionAndInterface) {
  struct Row {
    DWORD version;
    const IID* iid;
    HRESULT expected;
    const char* note;
  } rows[] = {
      {0x0800, &IID_IDirectInput8A, DI_OK, "the utility's call"},
      {0x0700, &IID_IDirectInput8A, DIERR_OLDDIRECTINPUTVERSION, "older version"},
      {0x0900, &IID_IDirectInput8A, DIERR_BETADIRECTINPUTVERSION, "newer version"},
      {0x0800, &IID_IDirectInput8W, DIERR_NOINTERFACE, "wide interface"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    IDirectInput8A* other = nullptr;
    EXPECT_EQ(create(nullptr, r.version, *r.iid, reinterpret_cast<void**>(&other), nullptr),
              r.expected);
    EXPECT_EQ(other != nullptr, r.expected == DI_OK);
    if (other != nullptr) other->Release();
  }
}

TEST_F(BoardTest, EnumeratesControllersInScriptOrderUntilStop) {
  seen.clear();
  IDirectInputDevice8A* device = CreateBoard();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"pc-darts", "PC-DARTS 1"}));
  EXPECT_EQ(device->Release(), 0u);
}

TEST_F(BoardTest, DeliversScriptedRecordsOnceAcquired) {
  IDirectInputDevice8A* device = CreateBoard();
  ASSERT_NE(device, nullptr);
  DIDEVICEOBJECTDATA records[16] = {};
  DWORD count = 16;
  // Not set up yet: nothing is buffered and the device cannot be acquired.
  EXPECT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), DIERR_NOTBUFFERED);
  EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);
  ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), E_HANDLE);
  EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  DIPROPDWORD size = Dword(4096);
  size.diph.dwHeaderSize = sizeof size;  // a wrong header size is refused
  EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_INVALIDPARAM);
  size = Dword(4096);
  ASSERT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
  EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
  ASSERT_EQ(device->Acquire(), DI_OK);
  EXPECT_EQ(device->Acquire(), S_FALSE);
  EXPECT_EQ(device->Poll(), DI_NOEFFECT);
  EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);

  // The script's fault: the second read of this device fails and leaves
  // both the count and the buffered records alone.
  Sleep(Due(1000));
  count = 16;
  EXPECT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), E_FAIL);
  EXPECT_EQ(count, 16u);
  count = 16;
  ASSERT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), DI_OK);
  ASSERT_EQ(count, 3u);
  const DWORD stamp = Base() + 1000;
  struct Row {
    DWORD ofs, data;
  } expected[] = {{48 + 5, 0x80}, {48 + 5, 0x00}, {0, 0x1234}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].dwOfs, expected[i].ofs);
    EXPECT_EQ(records[i].dwData, expected[i].data);
    EXPECT_EQ(records[i].dwTimeStamp, stamp) << "stamped with the scheduled tick";
  }
  count = 16;
  EXPECT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), DI_OK);
  EXPECT_EQ(count, 0u) << "records are taken out of the buffer";
  count = 16;
  EXPECT_EQ(device->GetDeviceData(sizeof records[0] - 4, records, &count, 0), DIERR_INVALIDPARAM);
  EXPECT_EQ(device->Unacquire(), DI_OK);
  EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
  EXPECT_EQ(device->Release(), 0u);
}

// The event: refused once acquired (as Windows refuses it), set once for
// each record time while acquired, never during a loss, and not after it
// until the device is acquired again.
TEST_F(BoardTest, SetsTheEventOnceForEachRecordTimeWhileAcquired) {
  IDirectInputDevice8A* device = CreateBoard();
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  DIPROPDWORD size = Dword(4096);
  ASSERT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_EQ(device->SetEventNotification(event), DI_OK);
  ASSERT_EQ(device->Acquire(), DI_OK);
  EXPECT_EQ(device->SetEventNotification(event), DIERR_ACQUIRED);
  EXPECT_EQ(device->SetEventNotification(nullptr), DIERR_ACQUIRED);

  ASSERT_EQ(WaitForSingleObject(event, Due(3000) + 5000), WAIT_OBJECT_0) << "at 3000";
  EXPECT_GE(static_cast<LONG>(timeGetTime() - (Base() + 3000)), 0);
  DIDEVICEOBJECTDATA records[8] = {};
  DWORD count = 8;
  ASSERT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), DI_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(records[0].dwSequence, records[1].dwSequence) << "one report";
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "once for the two";
  ASSERT_EQ(WaitForSingleObject(event, Due(3200) + 5000), WAIT_OBJECT_0) << "at 3200";
  count = 8;
  ASSERT_EQ(device->GetDeviceData(sizeof records[0], records, &count, 0), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_NE(records[0].dwSequence, 0u);

  // The loss (3400 to 3700) sets nothing, and the record of 3900 finds the
  // device not acquired.
  EXPECT_EQ(WaitForSingleObject(event, Due(3900)), WAIT_TIMEOUT);
  EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
  EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
  EXPECT_EQ(device->SetEventNotification(nullptr), DI_OK);
  EXPECT_EQ(device->Release(), 0u);
  CloseHandle(event);

  const std::string trace = ReadFile(tracePath);
  // This object is traced as board#<n>, after the earlier tests' objects.
  std::vector<std::string> sets;
  for (std::size_t at = trace.find(" SetEvent at="); at != std::string::npos;
       at = trace.find(" SetEvent at=", at + 1))
    sets.push_back(trace.substr(at + 10, trace.find(' ', at + 10) - at - 10));
  EXPECT_EQ(sets, (std::vector<std::string>{"at=" + std::to_string(Base() + 3000),
                                            "at=" + std::to_string(Base() + 3200)}));
  EXPECT_NE(trace.find(" SetEventNotification event=set hr=0x800700AA"), std::string::npos);
}

BOOL CALLBACK SetRange(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID context) {
  auto* device = static_cast<IDirectInputDevice8A*>(context);
  DIPROPRANGE range = {};
  range.diph.dwSize = sizeof range;
  range.diph.dwHeaderSize = sizeof range.diph;
  range.diph.dwHow = DIPH_BYID;
  range.diph.dwObj = object->dwType;
  range.lMin = -1000;
  range.lMax = 1000;
  return SUCCEEDED(device->SetProperty(DIPROP_RANGE, &range.diph)) ? DIENUM_CONTINUE : DIENUM_STOP;
}

TEST_F(BoardTest, AxisWalkStopsAtTheFailingRange) {
  IDirectInputDevice8A* device = CreateBoard();
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->EnumObjects(SetRange, device, DIDFT_AXIS), DI_OK);
  DIPROPRANGE unknown = {};
  unknown.diph.dwSize = sizeof unknown;
  unknown.diph.dwHeaderSize = sizeof unknown.diph;
  unknown.diph.dwHow = DIPH_BYID;
  unknown.diph.dwObj = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7);
  unknown.lMin = -1;
  unknown.lMax = 1;
  EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &unknown.diph), DIERR_OBJECTNOTFOUND);
  EXPECT_EQ(device->Release(), 0u);

  // The second range fails (script fault), so the third axis gets none.
  const std::string trace = ReadFile(tracePath);
  EXPECT_NE(trace.find("EnumObjectsCallback index=1 type=0x102 answer=0"), std::string::npos);
  EXPECT_EQ(trace.find("EnumObjectsCallback index=2"), std::string::npos);
  EXPECT_NE(trace.find("EnumObjects flags=0x3 callbacks=2 hr=0x00000000"), std::string::npos);
}

TEST_F(BoardTest, TraceNamesFormatsAndCooperation) {
  IDirectInputDevice8A* keyboard = nullptr;
  ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  EXPECT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(0, nullptr), E_NOTIMPL);
  EXPECT_EQ(keyboard->Release(), 0u);
  const std::string trace = ReadFile(tracePath);
  EXPECT_NE(trace.find("keyboard SetDataFormat format=c_dfDIKeyboard"), std::string::npos);
  EXPECT_NE(trace.find("keyboard SetCooperativeLevel flags=6 "), std::string::npos);
  EXPECT_NE(trace.find("class=Static"), std::string::npos);
  EXPECT_NE(trace.find("keyboard NotImplemented method=GetDeviceState"), std::string::npos);
  EXPECT_NE(trace.find("SetDataFormat format=c_dfDIJoystick2 size=24 objsize=16 flags=0x1 "
                       "datasize=272 numobjs=164"),
            std::string::npos);
}

}  // namespace
