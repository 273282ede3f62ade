#include "EditorMenu.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

namespace tessark::netradiant {

namespace {

// Qt 5's implicitly shared data as its public headers lay it out (fixed for all of Qt 5): a
// reference count (-1 static, 0 unsharable), then the list's bounds or the string's size.
struct ListData {
    int ref;
    int alloc, begin, end;
    void* array[1];
};
struct StringData {
    int ref;
    int size;
    unsigned alloc : 31;
    unsigned capacityReserved : 1;
    std::ptrdiff_t offset;
};

// False when the last reference went, as Qt's own deref.
bool deref(int& ref)
{
    if (ref == 0)
        return false;
    if (ref == -1)
        return true;
    return __atomic_sub_fetch(&ref, 1, __ATOMIC_ACQ_REL) != 0;
}

template <typename Function> Function lookUp(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The returned QList and QString, owned as their destructors would: non-trivial, so that they
// come back through a hidden pointer exactly as Qt's own by-value results do.
struct ActionList {
    ListData* d = nullptr;
    ~ActionList()
    {
        static const auto dispose = lookUp<void (*)(ListData*)>("_ZN9QListData7disposeEPNS_4DataE");
        if (d && !deref(d->ref) && dispose)
            dispose(d);
    }
};
struct Text {
    StringData* d = nullptr;
    ~Text()
    {
        static const auto deallocate
            = lookUp<void (*)(StringData*, std::size_t, std::size_t)>("_ZN10QArrayData10deallocateEPS_mm");
        if (d && !deref(d->ref) && deallocate)
            deallocate(d, sizeof(char16_t), alignof(std::ptrdiff_t));
    }
    std::u16string_view view() const
    {
        return { reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(d) + d->offset),
            std::size_t(d->size) };
    }
};

} // namespace

bool runMenuCommand(QWidget* mainWindow, std::u16string_view text)
{
    const auto version = lookUp<const char* (*)()>("qVersion");
    const auto actions = lookUp<ActionList (*)(const QWidget*)>("_ZNK7QWidget7actionsEv");
    const auto actionText = lookUp<Text (*)(const void*)>("_ZNK7QAction4textEv");
    const auto activate = lookUp<void (*)(void*, int)>("_ZN7QAction8activateENS_11ActionEventE");
    if (!mainWindow || !version || std::strncmp(version(), "5.", 2) != 0 || !actions || !actionText
        || !activate)
        return false;
    const ActionList list = actions(mainWindow);
    for (int i = list.d->begin; i < list.d->end; ++i) {
        void* action = list.d->array[i];
        if (actionText(action).view() == text) {
            constexpr int kTrigger = 0; // QAction::Trigger
            activate(action, kTrigger);
            return true;
        }
    }
    return false;
}

} // namespace tessark::netradiant
