#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// The key material of the older scrambling schemes. It is not part of the program: it is read
// from the settings section "LegacyText" and is empty by default. Without it the short-key and
// long-key schemes use only their per-field constant (texts this program wrote still read back)
// and the running-key, stream and file schemes leave their input unchanged. Keys of the section:
// "RunningKey" (seed, multiplier and increment separated by ","), "ShortKey0" to "ShortKey8",
// "LongKey10" to "LongKey12" and "LongKey20" to "LongKey22" (first and second table), "StreamKey"
// and "FileKey", the texts in Windows-1252.
struct TLegacyTextKeys
{
    // Running-key scheme: seed, multiplier and increment, all three or none.
    std::optional<std::array<quint16, 3>> RunningKey;
    // Short-key texts for the lengths 0-8; a text whose length is not its index counts as none.
    std::array<QByteArray, 9> ShortKeys;
    // Long-key texts of 12 characters: the first table for versions above 501, the second for 501.
    std::array<std::array<QByteArray, 3>, 2> LongKeys;
    // Stream scheme: four bytes.
    QByteArray StreamKey;
    // File scheme: the five characters that fill a shorter key.
    QByteArray FileKeyFill;
};

// The material in use; read from the settings on first use and again by ReloadLegacyTextKeys.
const TLegacyTextKeys& LegacyTextKeys();
// Reads the material again and forgets which missing material was logged: each file being read
// logs a missing key once. TGloBufStream calls it for every file.
void ReloadLegacyTextKeys();
// Replaces the material (tests).
void SetLegacyTextKeys(const TLegacyTextKeys& keys);

// The plain text of a short text of a file written by framework version `version`, for the
// field with that number, by the scheme of the version and the text's length.
QByteArray DescrambleText(const QByteArray& text, int version, int fieldNumber);
// For writing: the long-key scheme from version 501 on for texts longer than 8, else short-key.
QByteArray ScrambleText(const QByteArray& text, int version, int fieldNumber);
// The position scheme of versions 319-361; it is its own inverse.
QByteArray PositionScrambleText(const QByteArray& text);

// The substitution scheme over two alphabets of the same 77 characters, for texts of at most 80
// characters and a key of at most 5 (longer keys are cut); other texts come back unchanged.
QString SubstituteText(const QString& text, bool encode, const QString& key);
// Texts of at most 80 bytes: byte i (from 1) shifted by (i mod (i div 7 + 2)) + 90.
QByteArray ShiftScrambleText(const QByteArray& text, bool encode);
// Byte i (from 0) shifted by (i mod (i div 19 + 2)) plus the stream key's byte i mod 4.
QByteArray ScrambleStreamBytes(const QByteArray& source, bool encode);
// Copies the file with every byte after the first 150 XORed with the key (its first five
// characters, filled from the key material) and an 8-bit counter. False when a file could not be
// read or written, or the source is shorter than 150 bytes (the target is then left empty).
bool CopyScrambledFile(const QString& sourceName, const QString& targetName, const QString& key);

// The outside decoder of the texts of versions 372-500 is a Windows program driven by window
// messages; this program has none. Starting it fails for those versions, and the texts that
// need it stay as they are.
bool StartLegacyDecoder(int version);
bool CheckLegacyDecoder(int version);
void ResetLegacyDecoder(int version);
void StopLegacyDecoder();
QByteArray DecodeWithLegacyDecoder(const QByteArray& text);
