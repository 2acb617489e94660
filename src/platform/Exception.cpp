/*
 * Keeps a UTF-8 copy beside the message, because what() returns a pointer that must outlive the
 * call.
 */
#include "platform/Exception.h"

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

void Exception::SetMessage(const QString& message)
{
    m_message = message;
    m_utf8 = m_message.toUtf8();
}

void RaiseInvalidCast()
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
