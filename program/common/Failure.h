#pragma once

#include <QString>
#include <stdexcept>

namespace tessark {

// A run-time failure that travels to the nearest caller that traps it
// (the start-up, a dialog's OK, the automation command handler).
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace tessark
