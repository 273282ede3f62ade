#pragma once

#include <QString>

namespace tessark::platform {

// A folder of Vantrel's own for one user of it (a compiler question, a terminal's output): made
// under $XDG_RUNTIME_DIR, which the session removes at its end, or where that is unset or unusable
// under the temporary folder, mode 700 in either. Removed with the object, or earlier by remove().
class PrivateFolder {
public:
    // `prefix` names the folder's user ("vantrel-terminal"); six random characters follow.
    explicit PrivateFolder(const QString& prefix);
    ~PrivateFolder() { remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when none could be made (then error() says why) or once removed.
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    void remove();

private:
    QString m_path;
    QString m_error;
};

} // namespace tessark::platform
