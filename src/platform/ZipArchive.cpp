#include "platform/ZipArchive.h"

#include <QFile>
#include <QSaveFile>

#include <zip.h>

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace ovrin {

namespace {

constexpr quint32 kUnixFileMode = S_IFREG | 0644;
constexpr quint32 kUnixFolderMode = S_IFDIR | 0755;
constexpr quint32 kUnixLinkMode = S_IFLNK | 0777;

QString libzipMessage(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString openErrorMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = libzipMessage(&error);
    zip_error_fini(&error);
    return text;
}

// The state of one entry's byte source while libzip pulls from it.
struct SourceContext {
    ZipArchive::Provider provider;
    qint64 size = 0;
    qint64 position = 0;
    time_t modified = 0;
    zip_error_t error;
    QString* failure = nullptr; // where a provider failure is described for finish()
};

zip_int64_t sourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* context = static_cast<SourceContext*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        context->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 wanted = qMin<qint64>(qint64(length), qMin(ZipArchive::chunkSize, context->size - context->position));
        if (wanted <= 0)
            return 0;
        QByteArray piece;
        try {
            piece = context->provider ? context->provider(context->position, wanted) : QByteArray();
        } catch (const std::exception& e) {
            if (context->failure && context->failure->isEmpty())
                *context->failure = QString::fromUtf8(e.what());
            piece.clear();
        }
        if (piece.size() != wanted) {
            if (context->failure && context->failure->isEmpty())
                *context->failure = QStringLiteral("The data of an entry ended early");
            zip_error_set(&context->error, ZIP_ER_READ, 0);
            return -1;
        }
        std::memcpy(data, piece.constData(), size_t(wanted));
        context->position += wanted;
        return wanted;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(context->size);
        st->mtime = context->modified;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&context->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&context->error);
        delete context;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&context->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// libzip leaves no file behind for an archive without entries; an empty archive is
// just the end-of-central-directory record.
void writeEmptyArchive(const QString& path)
{
    QByteArray record(22, '\0');
    record[0] = 'P';
    record[1] = 'K';
    record[2] = 5;
    record[3] = 6;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() || !file.commit())
        throw ZipError(QStringLiteral("Could not write the archive %1: %2").arg(path, file.errorString()));
}

} // namespace

struct ZipArchive::State {
    zip_t* archive = nullptr;
    QString path;
    bool writing = false;
    qint64 added = 0;
    QString providerFailure;

    ~State()
    {
        if (archive)
            zip_discard(archive);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

ZipArchive ZipArchive::create(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw ZipError(QStringLiteral("Could not create the archive %1: %2").arg(path, openErrorMessage(code)));
    auto state = std::make_unique<State>();
    state->archive = archive;
    state->path = path;
    state->writing = true;
    return ZipArchive(std::move(state));
}

ZipArchive ZipArchive::openForReading(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw ZipError(QStringLiteral("Could not open the archive %1: %2").arg(path, openErrorMessage(code)));
    auto state = std::make_unique<State>();
    state->archive = archive;
    state->path = path;
    return ZipArchive(std::move(state));
}

void ZipArchive::addEntry(const QString& path, EntryKind kind, qint64 uncompressedSize, const QDateTime& modified,
                          Provider provider)
{
    if (!m_state || !m_state->writing || !m_state->archive)
        throw ZipError(QStringLiteral("The archive is not open for writing"));
    zip_t* archive = m_state->archive;
    const QByteArray name = path.toUtf8();
    const time_t mtime = time_t(modified.isValid() ? modified.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch());

    zip_int64_t index = -1;
    if (kind == EntryKind::folder) {
        index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
        auto* context = new SourceContext;
        context->provider = std::move(provider);
        context->size = qMax<qint64>(0, uncompressedSize);
        context->modified = mtime;
        context->failure = &m_state->providerFailure;
        zip_error_init(&context->error);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_function_create(sourceCallback, context, &error);
        if (!source) {
            zip_error_fini(&context->error);
            delete context;
            const QString text = libzipMessage(&error);
            zip_error_fini(&error);
            throw ZipError(QStringLiteral("Could not add %1 to the archive: %2").arg(path, text));
        }
        zip_error_fini(&error);
        index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0
        || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0
        || zip_file_set_mtime(archive, zip_uint64_t(index), mtime, 0) != 0) {
        throw ZipError(QStringLiteral("Could not add %1 to the archive: %2")
                           .arg(path, QString::fromUtf8(zip_strerror(archive))));
    }
    const quint32 mode = kind == EntryKind::folder ? kUnixFolderMode
                         : kind == EntryKind::symbolicLink ? kUnixLinkMode
                                                            : kUnixFileMode;
    if (zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
        throw ZipError(QStringLiteral("Could not add %1 to the archive: %2")
                           .arg(path, QString::fromUtf8(zip_strerror(archive))));
    ++m_state->added;
}

void ZipArchive::finish()
{
    if (!m_state || !m_state->writing || !m_state->archive)
        throw ZipError(QStringLiteral("The archive is not open for writing"));
    if (m_state->added == 0) {
        zip_discard(m_state->archive);
        m_state->archive = nullptr;
        writeEmptyArchive(m_state->path);
        return;
    }
    // libzip writes beside the destination and renames over it when done.
    if (zip_close(m_state->archive) != 0) {
        QString text = QString::fromUtf8(zip_strerror(m_state->archive));
        if (!m_state->providerFailure.isEmpty())
            text = m_state->providerFailure;
        throw ZipError(QStringLiteral("Could not write the archive %1: %2").arg(m_state->path, text));
    }
    m_state->archive = nullptr;
}

QList<ZipArchive::Entry> ZipArchive::entries() const
{
    QList<Entry> result;
    if (!m_state || !m_state->archive)
        return result;
    zip_t* archive = m_state->archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0)
            throw ZipError(QStringLiteral("Could not read the archive %1: %2")
                               .arg(m_state->path, QString::fromUtf8(zip_strerror(archive))));
        Entry entry;
        entry.index = i;
        entry.path = QString::fromUtf8(st.name ? st.name : "");
        entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))) : 0;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        const quint32 mode = opsys == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
        if (entry.path.endsWith(u'/') || S_ISDIR(mode))
            entry.kind = EntryKind::folder;
        else if (S_ISLNK(mode))
            entry.kind = EntryKind::symbolicLink;
        else
            entry.kind = EntryKind::file;
        result.append(entry);
    }
    return result;
}

void ZipArchive::extract(const Entry& entry, const Consumer& consumer) const
{
    if (!m_state || !m_state->archive || m_state->writing)
        throw ZipError(QStringLiteral("The archive is not open for reading"));
    zip_t* archive = m_state->archive;
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(entry.index), 0);
    if (!file)
        throw ZipError(QStringLiteral("Could not read %1 from the archive: %2")
                           .arg(entry.path, QString::fromUtf8(zip_strerror(archive))));
    struct Closer {
        zip_file_t* file;
        ~Closer() { if (file) zip_fclose(file); }
    } closer{file};

    QByteArray buffer(int(chunkSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(chunkSize));
        if (got < 0)
            throw ZipError(QStringLiteral("Could not read %1 from the archive: %2")
                               .arg(entry.path, QString::fromUtf8(zip_file_strerror(file))));
        if (got == 0)
            break;
        total += got;
        if (total > entry.size)
            throw ZipError(QStringLiteral("The entry %1 is larger than the archive says").arg(entry.path));
        consumer(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
    if (total != entry.size)
        throw ZipError(QStringLiteral("The entry %1 is shorter than the archive says").arg(entry.path));
    closer.file = nullptr;
    if (const int code = zip_fclose(file); code != 0)
        throw ZipError(QStringLiteral("Could not read %1 from the archive: %2").arg(entry.path, openErrorMessage(code)));
}

} // namespace ovrin
