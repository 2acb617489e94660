#pragma once

#include <QString>
#include <functional>

class QIODevice;

// Reads the parts of older word-processor entries: each part stands behind a short head and is
// either stored as it is or imploded with the PKWare Data Compression Library's format. Only
// reading is needed; the program never writes this format.
class TPKWareExtract
{
public:
    // Hands out at most size bytes into buffer; 0 when the input is done.
    using TReadBlock = std::function<int(char* buffer, int size)>;
    // Takes a block of decoded bytes; false when it could not be written.
    using TWriteBlock = std::function<bool(const char* buffer, int size)>;

    // Creates (or empties) the target file and unpacks one part into it; 101 when the file cannot
    // be made or written.
    static int Extract(QIODevice& source, const QString& targetFile);
    // 0 done (also when no known head stands at the position: then nothing is read), 1-4 the
    // decoder's results, 100 a head cut short, 101 a failed copy or write.
    static int Unpack(QIODevice& source, QIODevice& target);
    // 0 success, 1 dictionary size not 4-6, 2 literal mode not 0 or 1, 3 the first read gave 4
    // bytes or fewer, 4 the data ended or broke off before the end code.
    static int Explode(const TReadBlock& read, const TWriteBlock& write);
};
