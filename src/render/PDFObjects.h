#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

class QIODevice;

namespace ovrin {

// The objects of a PDF file laid out as QPdfWriter lays out its files: the objects one after
// another, one cross-reference section from object 0, a trailer. Some can be read and
// replaced, and the whole written out again; the others are copied in pieces, so a file of
// many pictures never lies in memory whole.
class PDFObjects {
public:
    // None when the file is not laid out that way. The file must stay open while this lives.
    static std::optional<PDFObjects> read(QIODevice& file);

    // The whole text of an object, from "N 0 obj" on; none when there is no such object or
    // it cannot be read.
    std::optional<QByteArray> object(int number) const;
    // An object's text between its "N 0 obj" line and "endobj", as replace takes it; none
    // when there is no such object or it cannot be read.
    std::optional<QByteArray> body(int number) const;
    // The data of a stream object, inflated when it is compressed; none when the object
    // is not a stream or its data does not inflate.
    std::optional<QByteArray> streamData(int number) const;
    // The page objects, in page order.
    QList<int> pages() const;
    // The number of the object a dictionary entry "/Key N 0 R" in an object's text refers to.
    static std::optional<int> reference(const QByteArray& text, const char* key);

    // An object's new text, without its "N 0 obj" line and "endobj".
    void replace(int number, const QByteArray& body);
    // A stream object's new data, written compressed.
    void replaceStream(int number, const QByteArray& data);
    // A stream object's new dictionary entries (without "<<", "/Length" and ">>") and data, the
    // `size` bytes of `source` from `offset` as they lie there; `source` must stay open while
    // this lives.
    void replaceStream(int number, const QByteArray& entries, QIODevice& source, qint64 offset, qint64 size);

    // The data compressed as replaceStream writes it, for /FlateDecode.
    static QByteArray compressed(const QByteArray& data);

    // Writes the file with its replaced objects; false when the file cannot be read or
    // `out` not written.
    bool write(QIODevice& out) const;

private:
    struct Span {
        qint64 offset = 0;
        qint64 size = 0;
    };

    explicit PDFObjects(QIODevice& file) : m_file(&file) {}
    std::optional<QByteArray> readAt(qint64 offset, qint64 size) const;
    static std::optional<QByteArray> readAt(QIODevice& file, qint64 offset, qint64 size);

    QIODevice* m_file;
    // Where each object lies, by number; objects in file order.
    QHash<int, Span> m_spans;
    QList<int> m_order;
    qint64 m_firstObject = 0;
    int m_count = 0;
    // The cross-reference entries as written, for the objects that are not in use.
    QByteArray m_entries;
    qint64 m_trailer = 0;
    qint64 m_startxref = 0;
    // A replaced object: its text, or its text's head, the data from another file and its tail.
    struct Replaced {
        QByteArray text;
        QIODevice* source = nullptr;
        qint64 offset = 0;
        qint64 size = 0;
        QByteArray tail;
    };
    QHash<int, Replaced> m_replaced;
};

} // namespace ovrin
