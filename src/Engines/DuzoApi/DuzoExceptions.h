#pragma once

#include "framework/DcEngineException.h"
#include "platform/Exception.h"

// Failures of the engine session and of typed engine values.
VN_DECLARE_EXCEPTION(EDuzoException, Exception);
VN_DECLARE_EXCEPTION(EDuzoUnknownException, EDuzoException);

// Made from a message pattern with one "%s" and the text that fills it.
class EDuzoGetDataException : public EDuzoException
{
public:
    EDuzoGetDataException(const QString& pattern, const QString& text)
        : EDuzoException(QString(pattern).replace(QLatin1String("%s"), text))
    {
    }
};

class EDuzoSetDataException : public EDuzoException
{
public:
    EDuzoSetDataException(const QString& pattern, const QString& text)
        : EDuzoException(QString(pattern).replace(QLatin1String("%s"), text))
    {
    }
};
