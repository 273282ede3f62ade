#pragma once

#include "VantrelBusNames.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace tessark::plugin {

// Calls into Vantrel wait as long as Vantrel takes, as the editor waits for its automation
// server (Vantrel may be showing a message box).
inline constexpr int kNoTimeout = G_MAXINT;

// The console's buffer for a failure's description, terminator included.
inline constexpr std::size_t kErrorTextBuffer = 1024;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// A finished call: the reply body and the unique name that sent it, or the error.
struct CallResult {
    VariantPtr body;
    std::string sender;
    ErrorPtr error;

    bool ok() const { return !error; }
};

// A synchronous method call that also tells who answered. `parameters` may be floating or null;
// `replyType` is checked ("()" for no results). A null connection or destination fails the call.
CallResult callSync(GDBusConnection* connection, const char* destination, const char* path,
    const char* interface, const char* method, GVariant* parameters, const char* replyType, int timeoutMs,
    bool autoStart);

// A private connection to the session bus, so that unloading the plug-in can close it.
GDBusConnection* openSessionBus(GError** error);

// The failure's description as the console shows it: the bus error's message without the GDBus
// remote-error prefix, in the editor's encoding, cut to fit kErrorTextBuffer; "no info on
// error" when there is none.
std::string describeError(const GError* error);

} // namespace tessark::plugin
