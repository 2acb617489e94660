#pragma once

#include <QString>
#include <exception>

// Base of every exception family of the program. The text begins with the class and operation
// name that raised it ("TZOLSettings.ReadString: ..."), as the messages and logs show it.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    ~Exception() override = default;

    const QString& Message() const { return m_message; }
    void SetMessage(const QString& message);

    // Numbered-message context some families carry; 0 when none.
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_helpContext = 0;
};

// Declares an exception family derived from `base` with the same constructor.
#define VN_DECLARE_EXCEPTION(name, base)                                                  \
    class name : public base                                                              \
    {                                                                                     \
    public:                                                                               \
        using base::base;                                                                 \
    }

// Operations that a class does not serve.
VN_DECLARE_EXCEPTION(ENotImplemented, Exception);
// Arguments out of range and broken internal promises.
VN_DECLARE_EXCEPTION(EArgumentError, Exception);
// Input and output failures of files and streams.
VN_DECLARE_EXCEPTION(EInOutError, Exception);
// A text that does not read as the number or date asked for.
VN_DECLARE_EXCEPTION(EConvertError, Exception);
// An object used as a class it is not.
VN_DECLARE_EXCEPTION(EInvalidCast, Exception);
// Raises EInvalidCast with the text "Invalid class typecast".
[[noreturn]] void RaiseInvalidCast();

// Floating-point operations without a finite result. The processor's floating-point exceptions
// stay masked, so computations that must fail this way check their results and raise these.
VN_DECLARE_EXCEPTION(EMathError, Exception);
// "Invalid floating point operation": the logarithm or square root of a negative number.
VN_DECLARE_EXCEPTION(EInvalidOp, EMathError);
// "Floating point division by zero": the logarithm of 0.
VN_DECLARE_EXCEPTION(EZeroDivide, EMathError);
// "Floating point overflow": a result beyond the double range.
VN_DECLARE_EXCEPTION(EOverflow, EMathError);
