#pragma once

#include "platform/Exception.h"

#include <QString>

// A refusal its user can act on, told by a numbered message of the message file and its one
// parameter: whoever catches it shows that message (HelpContext is the number). Message() is the
// text filled in, for logs; without a message file it names the number and the parameter.
class ENumberedMessage : public Exception
{
public:
    ENumberedMessage(int number, QString parameter);
    int Number() const { return HelpContext(); }
    const QString& Parameter() const { return m_parameter; }

private:
    QString m_parameter;
};
