#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tessark::platform {

namespace {

QString made(const QString& base, const QString& prefix, QString& error)
{
    // mkdtemp makes the folder with mode 700, whatever the umask.
    QByteArray pattern = QFile::encodeName(base + QLatin1Char('/') + prefix) + "-XXXXXX";
    if (mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    error = QStringLiteral("no private folder could be made in %1: %2")
                .arg(base, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

} // namespace

PrivateFolder::PrivateFolder(const QString& prefix)
{
    // Read now, not cached as QStandardPaths does: the folder goes where the session's is.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        m_path = made(runtime, prefix, m_error);
    if (m_path.isEmpty())
        m_path = made(QDir::tempPath(), prefix, m_error);
    if (!m_path.isEmpty())
        m_error.clear();
}

void PrivateFolder::remove()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    m_path.clear();
}

} // namespace tessark::platform
