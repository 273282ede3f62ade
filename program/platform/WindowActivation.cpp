/*
 * Finds a window by title over a short-lived xcb connection and asks the window manager to
 * activate it. The titles are read in the order of the root window's client list, so the index
 * pickWindowByTitle returns also picks the window id: both lists must stay parallel. A title that
 * cannot be read becomes an empty string, which keeps its place and matches no prefix.
 */
#include "platform/WindowActivation.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tessark::platform {

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free, not delete.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 (only_if_exists) makes the server create an unknown name, so XCB_ATOM_NONE comes back
    // only when the request itself fails.
    const auto r = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Null when the request fails; a property that is not set still gives a reply, with format 0, so
// callers check both. The limit of 1 << 18 units is 1 MiB.
Reply<xcb_get_property_reply_t> property(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // Lengths count 32-bit units; titles and client lists are far below a megabyte.
    return reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1u << 18), nullptr));
}

QByteArray bytes(const xcb_get_property_reply_t* r)
{
    if (!r || r->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
}

struct Atoms {
    xcb_atom_t clientList, wmName, utf8String, activeWindow;
};

QString title(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms)
{
    const auto netName = property(connection, window, atoms.wmName, atoms.utf8String);
    if (netName && netName->type == atoms.utf8String && netName->value_len > 0)
        return QString::fromUtf8(bytes(netName.get()));
    // Older clients set only WM_NAME and may encode it in several ways, so any type is accepted
    // and decoded by what the reply says.
    const auto name = property(connection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    if (!name)
        return {};
    if (name->type == XCB_ATOM_STRING)
        return QString::fromLatin1(bytes(name.get()));
    if (name->type == atoms.utf8String)
        return QString::fromUtf8(bytes(name.get()));
    return QString::fromLocal8Bit(bytes(name.get()));
}

} // namespace

int pickWindowByTitle(const QStringList& titles, const QString& prefix)
{
    if (prefix.isEmpty())
        return -1;
    // The whole list is searched for an exact title first: with "Map - a", "Map" and the prefix
    // "Map" this gives 1, not 0.
    const int exact = titles.indexOf(prefix);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < titles.size(); ++i) {
        if (titles[i].startsWith(prefix))
            return i;
    }
    return -1;
}

bool activateX11WindowByTitle(const QString& prefix)
{
    if (prefix.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    int screenNumber = 0;
    // xcb_connect returns an object even on failure, and that too must be disconnected.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    // Screens can only be reached in sequence; screenNumber is the one DISPLAY named.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    const xcb_window_t root = screens.data->root;

    const Atoms atoms { atom(c, "_NET_CLIENT_LIST"), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"),
        atom(c, "_NET_ACTIVE_WINDOW") };
    const auto list = property(c, root, atoms.clientList, XCB_ATOM_WINDOW);
    if (!list || list->format != 32)
        return false;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const std::vector<xcb_window_t> windows(ids, ids + list->value_len);

    QStringList titles;
    for (const xcb_window_t window : windows)
        titles << title(c, window, atoms);
    const int picked = pickWindowByTitle(titles, prefix);
    if (picked < 0)
        return false;

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = windows[static_cast<size_t>(picked)];
    message.type = atoms.activeWindow;
    message.data.data32[0] = 1; // source indication: an application
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    // A round trip, so the request has reached the server before the connection closes.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // True means the request was sent; the window manager may still decline it.
    return true;
}

} // namespace tessark::platform
