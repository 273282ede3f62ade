#pragma once

// What the editor and TessarkPlugin exchange: the editor's function table, the two BSP front-end
// tables, their GUIDs, the main window object and the plug-in's exports. Shared by the plug-in
// and radiant-host. The editor's layout counts 4-byte pointers; every table here is declared by
// pointer slots so that a 32-bit build has the editor's byte offsets exactly and a 64-bit build
// keeps the slot order. Only C headers that a freestanding -m32 compile also has.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct QERGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(QERGuid) == 16);

// The editor's native window handle (an X11 window id under radiant-host).
typedef uintptr_t QERNativeWindow;

// The editor's functions, by the role the plug-in uses them for.
typedef void (*PFN_QERPrint)(const char* text);
typedef const char* (*PFN_QERKeyValue)(const char* key);
// Fills the table for the GUID (its m_nSize set by the caller); non-zero when filled.
typedef int (*PFN_QERFillInterface)(const QERGuid* guid, void* table);
typedef const char* (*PFN_QERGamePath)();
typedef const char* (*PFN_QERToolsPath)();

// Function-table slot of an editor byte offset, and back for this build's pointer size.
constexpr int QERFuncSlot(int byteOffset)
{
    return (byteOffset - 8) / 4;
}
constexpr size_t QERFuncSlotOffset(int slot)
{
    return 8 + size_t(slot) * sizeof(void*);
}
constexpr int kQERFuncSlots = 70;

// Owned and prepared by the plug-in (all zero, version 1.7, m_nSize), filled by the editor.
struct QERFuncTable {
    float m_fVersion;
    int32_t m_nSize;
    void* m_pfnUnused0[17];
    PFN_QERPrint m_pfnPrint; // 0x4c
    void* m_pfnUnused18[33];
    PFN_QERKeyValue m_pfnKeyValue; // 0xd4
    void* m_pfnUnused52[1];
    PFN_QERFillInterface m_pfnFillInterface; // 0xdc
    void* m_pfnUnused54[7];
    PFN_QERGamePath m_pfnGamePath; // 0xfc
    PFN_QERToolsPath m_pfnToolsPath; // 0x100
    void* m_pfnUnused63[7];
};

inline constexpr float kQERFuncTableVersion = 1.7f;

static_assert(offsetof(QERFuncTable, m_pfnPrint) == QERFuncSlotOffset(QERFuncSlot(0x4c)));
static_assert(offsetof(QERFuncTable, m_pfnKeyValue) == QERFuncSlotOffset(QERFuncSlot(0xd4)));
static_assert(offsetof(QERFuncTable, m_pfnFillInterface) == QERFuncSlotOffset(QERFuncSlot(0xdc)));
static_assert(offsetof(QERFuncTable, m_pfnGamePath) == QERFuncSlotOffset(QERFuncSlot(0xfc)));
static_assert(offsetof(QERFuncTable, m_pfnToolsPath) == QERFuncSlotOffset(QERFuncSlot(0x100)));
static_assert(sizeof(QERFuncTable) == QERFuncSlotOffset(kQERFuncSlots));

// BSP front-end tables: m_nSize, then three entries. Slot = (offset - 4) / 4.
constexpr int QERBspSlot(int byteOffset)
{
    return (byteOffset - 4) / 4;
}

typedef const char* (*PFN_QERAppMapName)();
typedef void (*PFN_QERAppListen)();

// Filled by the editor on the plug-in's request.
struct _QERAppBSPFrontendTable {
    int32_t m_nSize;
    PFN_QERAppMapName m_pfnMapName; // 4
    PFN_QERAppListen m_pfnStartListen; // 8, talk-back "TriggerListen"
    PFN_QERAppListen m_pfnStopListen; // 12, talk-back "TriggerSleep"
};

typedef const char* (*PFN_QERPlugListBspCommands)();
typedef void (*PFN_QERPlugRunBspCommand)(const char* command);
// Low 16 bits: the listening status (0 ok, 1 no connection, 2 error).
typedef void (*PFN_QERPlugOnEndListen)(int32_t status);

// Filled by the plug-in on the editor's request.
struct _QERPlugBSPFrontendTable {
    int32_t m_nSize;
    PFN_QERPlugListBspCommands m_pfnListBspCommands; // 4
    PFN_QERPlugRunBspCommand m_pfnRunBspCommand; // 8
    PFN_QERPlugOnEndListen m_pfnOnEndListen; // 12
};

static_assert(offsetof(_QERAppBSPFrontendTable, m_pfnMapName) == sizeof(void*) * (1 + QERBspSlot(4)));
static_assert(offsetof(_QERAppBSPFrontendTable, m_pfnStopListen) == sizeof(void*) * (1 + QERBspSlot(12)));
static_assert(
    offsetof(_QERPlugBSPFrontendTable, m_pfnListBspCommands) == sizeof(void*) * (1 + QERBspSlot(4)));
static_assert(offsetof(_QERPlugBSPFrontendTable, m_pfnOnEndListen) == sizeof(void*) * (1 + QERBspSlot(12)));

#if UINTPTR_MAX == 0xFFFFFFFFu
// The editor's own layout, byte for byte.
static_assert(sizeof(QERFuncTable) == 288);
static_assert(offsetof(QERFuncTable, m_nSize) == 4);
static_assert(offsetof(QERFuncTable, m_pfnPrint) == 0x4c);
static_assert(offsetof(QERFuncTable, m_pfnKeyValue) == 0xd4);
static_assert(offsetof(QERFuncTable, m_pfnFillInterface) == 0xdc);
static_assert(offsetof(QERFuncTable, m_pfnGamePath) == 0xfc);
static_assert(offsetof(QERFuncTable, m_pfnToolsPath) == 0x100);
static_assert(sizeof(_QERAppBSPFrontendTable) == 16);
static_assert(offsetof(_QERAppBSPFrontendTable, m_pfnMapName) == 4);
static_assert(offsetof(_QERAppBSPFrontendTable, m_pfnStartListen) == 8);
static_assert(offsetof(_QERAppBSPFrontendTable, m_pfnStopListen) == 12);
static_assert(sizeof(_QERPlugBSPFrontendTable) == 16);
static_assert(offsetof(_QERPlugBSPFrontendTable, m_pfnListBspCommands) == 4);
static_assert(offsetof(_QERPlugBSPFrontendTable, m_pfnRunBspCommand) == 8);
static_assert(offsetof(_QERPlugBSPFrontendTable, m_pfnOnEndListen) == 12);
#endif

// {A2CCF366-BA60-11D3-A3E3-0004AC96D4C3}
inline constexpr QERGuid QERAppBSPFrontendTable_GUID
    = { 0xA2CCF366, 0xBA60, 0x11D3, { 0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0xD4, 0xC3 } };
// {8ED6A480-BA5E-11D3-A3E3-0004AC96D4C3}
inline constexpr QERGuid QERPlugBSPFrontendTable_GUID
    = { 0x8ED6A480, 0xBA5E, 0x11D3, { 0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0xD4, 0xC3 } };

// The editor's main window object: the pointer in slot 10 of the object leads to a block whose
// slot 2 points at the native handle.
constexpr int kQERMainWindowObjectSlot = 10;
constexpr int kQERMainWindowInnerSlot = 2;

inline QERNativeWindow QERReadMainWindow(const void* object)
{
    if (!object)
        return 0;
    const void* inner = static_cast<void* const*>(object)[kQERMainWindowObjectSlot];
    const void* handle = static_cast<void* const*>(inner)[kQERMainWindowInnerSlot];
    return *static_cast<const QERNativeWindow*>(handle);
}

// Message boxes: the styles and the answer the plug-in uses.
constexpr uint32_t kQERMbOk = 0x0;
constexpr uint32_t kQERMbIconError = 0x10;
constexpr int kQERIdOk = 1;

// A host without GTK shows the plug-in's message boxes with this; returns the button pressed.
typedef int (*PFN_TessarkMessageBox)(
    QERNativeWindow owner, const char* text, const char* caption, uint32_t style);

// The plug-in's exports, as the host looks them up.
typedef const char* (*PFN_QERPlug_Init)(void* application, void* mainWindowObject);
typedef const char* (*PFN_QERPlug_GetName)();
typedef const char* (*PFN_QERPlug_GetCommandList)();
typedef void (*PFN_QERPlug_Dispatch)(const char* command, float* vMin, float* vMax, bool singleBrush);
typedef void* (*PFN_QERPlug_GetFuncTable)();
typedef int (*PFN_QERPlug_RequestInterface)(const QERGuid* guid, void* table);
typedef void (*PFN_TessarkPlugin_SetMessageBox)(PFN_TessarkMessageBox messageBox);

} // extern "C"
