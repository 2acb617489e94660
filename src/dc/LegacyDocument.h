#pragma once

#include <QString>
#include <memory>

class QIODevice;
class TGloBufStream;
class TProtoDocument;
class TProtoRoot;
class TStorageMetaData;

// Open statuses of document files, shared with the document storage and the product.
enum TOpenStatus : int {
    kOpenAccepted = 0,
    kOpenUnreadable = 1,
    kOpenUnknownFormat = 2,
    kOpenTooOld = 3,
    kOpenTooNew = 4,
    kOpenAccessDenied = 5,
    kOpenOtherOwner = 6,
    kOpenReadFailed = 12,
    kOpenOtherApplication = 20,
};

// The newest data format ("SeVer") of single-file documents this program knows.
constexpr int kLegacyHighestSeVer = 1104;

// The oldest release of single-file documents the product accepts: its text and digit form
// "2002.0". The product sets them.
void SetLegacyMinimumVersion(const QString& text, const QString& digit);
QString LegacyMinimumVersion();

// Reads the header of a single-file document (the format before the zip documents) into the
// metadata: "FileVersion", "SeVer", "Password", "Description" and "DeklMode". With the check, a
// data format that needs the outside decoder (which this program has not) makes the file
// unreadable: message 10246, then message 10070 and a diagnostic file in the user's log folder.
// The stream stays open for the caller when the status is 0, its metadata holding the file's
// "FileVersion" and "SeVer" too; the answer is the open status, the version check of the
// application object deciding for a readable header.
int OpenLegacyDocument(const QString& fileName, std::unique_ptr<TGloBufStream>& stream, TStorageMetaData& metaData,
                       bool check);
// Reads the value records of one page from an open document into the page, by the data format of
// the stream's "SeVer". A damaged or cut file answers 12 (read failed); else 0.
int ReadLegacyPageValues(TGloBufStream& stream, TProtoDocument& page);
// OpenLegacyDocument without the check; the metadata copied out when given.
int CheckLegacyDocument(const QString& fileName, TStorageMetaData* metaData);
// The version check of a header: 20 when the application object's code is not the program's, 4
// for a newer release or data format, 3 for a release older than the minimum, 6 for another
// owner code than the installation's, else 0.
int DefaultCheckDocumentVersion(const TStorageMetaData& metaData, const QString& ownerCode);
// Passes over the extended header of data formats 512 and newer.
void SkipExtendedHeader(QIODevice& stream, int seVer);
// Shows the numbered message of an open status; statuses without one show nothing.
void ShowOpenStatus(TProtoRoot* root, int status);
