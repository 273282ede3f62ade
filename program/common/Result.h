#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace tessark {

// Why an action failed, in the words the user is shown. Converts to a Result of any type:
// `return Failed{message};`.
struct Failed {
    QString message;
};

// What an action that can fail gives back: its value, or the message that says why there is none.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failed failed)
        : m_message(std::move(failed.message))
    {
    }

    bool ok() const { return m_value.has_value(); }
    // Empty when ok().
    const QString& message() const { return m_message; }
    const T& value() const&
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    T&& value() &&
    {
        Q_ASSERT(ok());
        return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
    QString m_message;
};

// The same for an action that gives nothing back; a default Status is a success.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failed failed)
        : m_ok(false)
        , m_message(std::move(failed.message))
    {
    }

    bool ok() const { return m_ok; }
    const QString& message() const { return m_message; }

private:
    bool m_ok = true;
    QString m_message;
};

using Status = Result<void>;

} // namespace tessark
