#pragma once

#include <QByteArray>

class TBinMsgArgObj;

// The binary stream form of a message: little-endian integers, texts as an int32 byte count and
// that many Windows-1252 bytes, no alignment. The library bridge exchanges messages in this form.

QByteArray WriteDuzoMessage(const TBinMsgArgObj& message);
// Replaces header, command, path and parameters of the message with what the bytes hold. Raises EDuzoException on a
// stream that ends early or holds impossible counts; the message is then unchanged.
void ReadDuzoMessage(const QByteArray& bytes, TBinMsgArgObj& message);
