/*
 * Makes blocking method calls and opens the plug-in's connection to the session bus. callSync
 * works on whole messages, because the reply message carries the sender's name that createObject
 * keeps. Failures to send, error replies and replies of the wrong type all end in
 * CallResult::error, which describeError turns into console text.
 */
#include "Bus.h"

#include "TextConvert.h"

namespace tessark::plugin {

CallResult callSync(GDBusConnection* connection, const char* destination, const char* path,
    const char* interface, const char* method, GVariant* parameters, const char* replyType, int timeoutMs,
    bool autoStart)
{
    CallResult result;
    if (parameters)
        g_variant_ref_sink(parameters);
    // Holds the sunk reference, so floating parameters are freed on the early return as well.
    VariantPtr ownedParameters(parameters);

    if (!connection || !destination || !path) {
        result.error.reset(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, "No connection to %s", busnames::kService));
        return result;
    }

    GDBusMessage* message = g_dbus_message_new_method_call(destination, path, interface, method);
    if (parameters)
        g_dbus_message_set_body(message, parameters);
    if (!autoStart)
        g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_AUTO_START);

    GError* error = nullptr;
    GDBusMessage* reply = g_dbus_connection_send_message_with_reply_sync(
        connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, timeoutMs, nullptr, nullptr, &error);
    g_object_unref(message);
    if (!reply) {
        result.error.reset(error);
        return result;
    }

    // An error reply still arrives as a message, so it has to be converted to a GError here.
    if (g_dbus_message_to_gerror(reply, &error)) {
        result.error.reset(error);
    } else {
        GVariant* body = g_dbus_message_get_body(reply);
        // A reply without a body counts as "()", which matches calls that expect no results;
        // result.body then stays null.
        const char* bodyType = body ? g_variant_get_type_string(body) : "()";
        if (g_strcmp0(bodyType, replyType) != 0) {
            result.error.reset(g_error_new(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT,
                "Method '%s' returned type '%s', but expected '%s'", method, bodyType, replyType));
        } else {
            // The body belongs to the message, so it needs a reference of its own to outlive the
            // unref below.
            if (body)
                result.body.reset(g_variant_ref(body));
            if (const char* sender = g_dbus_message_get_sender(reply))
                result.sender = sender;
        }
    }
    g_object_unref(reply);
    return result;
}

GDBusConnection* openSessionBus(GError** error)
{
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error);
    if (!address)
        return nullptr;
    // The message-bus flag makes GDBus register with the bus and so obtain a unique name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address,
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error);
    g_free(address);
    return connection;
}

std::string describeError(const GError* error)
{
    static constexpr char kNoInfo[] = "no info on error";
    if (!error || !error->message)
        return kNoInfo;
    // Stripping edits the error in place, hence the copy: "GDBus.Error:a.b.Failed: no map" becomes
    // "no map".
    GError* copy = g_error_copy(error);
    g_dbus_error_strip_remote_error(copy);
    std::string description = copy->message;
    g_error_free(copy);
    if (description.empty())
        return kNoInfo;
    return utf8ToEditor(description, kErrorTextBuffer - 1);
}

} // namespace tessark::plugin
