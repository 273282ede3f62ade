#pragma once

// A file's bytes as the tests read and write them. The Qt forms stay out of the GIO tests, where
// Qt's keyword macros would break the GIO headers.

#include <fstream>
#include <iterator>
#include <string>

#if defined(QT_CORE_LIB) && !defined(TESSARK_TESTS_ON_GIO)
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#endif

namespace tessark::testing {

// Empty when the file cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

#if defined(QT_CORE_LIB) && !defined(TESSARK_TESTS_ON_GIO)
// "<missing>" when the file cannot be read, so that a failure tells it from an empty file.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file as UTF-8 text, empty when it cannot be read.
inline QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}
#endif

} // namespace tessark::testing
