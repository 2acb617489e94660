#pragma once

// Numbers shared by the program and the forms-engine core: commands, notifications, result codes,
// value types, field types and address kinds. They are the wire protocol of the parameter
// messages, so both sides use this one header.

namespace vn::duzo {

// Value types of a parameter's value.
enum ValueType : int {
    vtNone = 0,
    vtSmallInt = 2,
    vtInteger = 3,
    vtSingle = 4,
    vtDouble = 5,
    vtCurrency = 6,
    vtDate = 7,
    vtError = 10,
    vtBoolean = 11,
    vtByte = 17,
    vtString = 256,
    vtEncoded = 257,
    vtNothing = 258,
    vtUndefined = 259,
};

// Field types of fields and attributes.
enum FieldType : int {
    ftInt = 0,
    ftEnclNo = 1,
    ftInstanceNo = 2,
    ftAmount = 3,
    ftBool = 4,
    ftDouble = 5,
    ftShare = 6,
    ftPercent = 7,
    ftCurrency = 8,
    ftString = 9,
    ftDate = 10,
    ftSsn = 11,
    ftEncoded = 12,
    ftList = 13,
    ftTuple = 14,
    ftEnum = 15,
};
constexpr int kFieldTypeCount = 16;

// Kinds of the thing an engine path names.
enum AddressKind : int {
    akForm = 0,
    akInstance = 1,
    akPage = 2,
    akGroup = 3,
    akEndless = 4,
    akField = 5,
    akAttribute = 6,
    akNone = 7,
    akType = 8,
    akRoot = 9,
};

// Commands, notifications and path conversions.
enum Command : int {
    cmdFailed = -1,
    cmdGetData = 301,
    cmdCreateForm = 302,
    cmdCreateRoot = 303,
    cmdDeleteForm = 304,
    cmdDeleteRoot = 305,
    cmdEndlessAddRow = 306,
    cmdAddressOperation = 307,
    cmdEndlessDeleteRow = 308,
    cmdEndlessInsertRow = 309,
    cmdGetChildren = 311,
    cmdGetMeta = 312,
    cmdLoadRoot = 314,
    cmdInjectEvent = 316,
    cmdSetData = 317,
    cmdCallNumber = 319,
    cmdUndoTo = 320,
    cmdSetLocked = 321,
    cmdSaveRoot = 322,
    cmdBeginConversion = 323,
    cmdEndConversion = 324,
    cmdGetUndoLevel = 326,
    cmdDebugLog = 327,
    cmdRootUpdated = 328,
    cmdReadFormFromFile = 329,
    cmdReadValueFromFile = 330,
    cmdListFileForms = 331,
    cmdBeginUndo = 333,
    cmdEndUndo = 334,
    cmdChangeInstanceNo = 335,
    cmdSendAgain = 337,
    cmdPassText = 338,
    ntfExternalFunction = 401,
    ntfFieldChanged = 402,
    ntfObserver403 = 403,
    ntfObserver404 = 404,
    ntfConversion = 405,
    ntfInstanceCreated = 406,
    ntfInstanceChanged = 407,
    cmdBinToStr = 500,
    cmdStrToBin = 501,
    cmdNoOp = 502,
};

// Result codes of a bridge call.
enum ResultCode : int {
    rcSuccess = 0,
    rcFailure = 1,
    rcNoReply = 2,
    rcUnknownCommand = 3,
    rcSendAgain = 10,
};

// The one String parameter of a 301 request without root that reads the fingerprint of the core's
// schema.
inline constexpr const char16_t* kSchemaFingerprintName = u"SchemaFingerprint";

// Header word of the messages the core builds for its notifications.
constexpr int kNotificationHeader = 991;

} // namespace vn::duzo
