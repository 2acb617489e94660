#pragma once

#include "Engines/DuzoApi/DuzoMessages.h"

#include <QString>
#include <functional>
#include <memory>

// Reads one form instance, or one value, of another engine data file (a root saved by the engine)
// into an open root: a document takes form data over from another one. The data file is a
// temporary copy that goes with the reader.
class TReadPartialDuzoData
{
public:
    // Asked, with the file's version, before an older file is read; false stops the read.
    using TConversionQuestion = std::function<bool(const QString& fileVersion)>;
    // Run after an older file's form was read (whatever the outcome), and after it was read well.
    using TConversionCallback = std::function<void()>;

    TReadPartialDuzoData(const QString& dataFile, TConversionCallback afterRead, TConversionCallback afterSuccess,
                         TConversionQuestion question, int rootId, const QString& package,
                         const QString& currentVersion, const QString& fileVersion);
    ~TReadPartialDuzoData();
    TReadPartialDuzoData(const TReadPartialDuzoData&) = delete;
    TReadPartialDuzoData& operator=(const TReadPartialDuzoData&) = delete;

    // The file is older than the program: the question decides, when there is one.
    bool ConversionAccepted();
    bool Converting() const { return m_converting; }
    // The path of a value (field not -1: attribute "value") or of an instance in the file.
    TStoragePathObj StoragePath(const QString& formId, int instance, int page, int field, int row) const;
    // The value at the path; nothing and false when the file has none or the engine fails.
    bool ReadValue(const TStoragePathObj& path, std::unique_ptr<TBinParamObj>& parameter);
    // Creates the form instance of the file in the root, with the forms it requires; the instance
    // becomes the number the engine gave it. False when the form exists in the root already, the
    // read was not accepted or the engine failed.
    bool ReadForm(const QString& formId, int& instance);

    const QString& DataFile() const { return m_dataFile; }

private:
    bool ExecuteWith(int command, const TStoragePathObj& path, TBinMsgArgObj& message);

    QString m_dataFile;
    QString m_package;
    int m_rootId = -1;
    QString m_currentVersion;
    QString m_fileVersion;
    TConversionQuestion m_question;
    TConversionCallback m_afterSuccess;
    TConversionCallback m_afterRead;
    bool m_converting = false;
};
