// Prepares a user of its own for starting the real application (run inside
// private-session.sh): "sign-in" stores a signed-in account in the session's keyring, with a
// session the backend stand-in keeps in its data folder (so one it starts later knows it), and
// marks the first-launch animation as seen ("sign-in TOKEN ID EMAIL NAME" stores one a backend
// issued);
// "presentation PATH [TITLE [empty|blocks|drags]]" writes a sample presentation there ("empty": no
// arc yet; "blocks": its story blocks have no slides yet; "drags": three sections, the first with
// two blocks, the first of those with two slides, for moving things about; "widetable": the sample
// with a second slide in its first block holding a table of 1,500 rows of 100 cells, past what the
// model keeps, as an older program could write it). A TITLE of "-" is read from standard input,
// for a title longer than an argument may be.
#include "backend/CredentialStore.h"
#include "backend/KeychainItemStore.h"
#include "document/OvrnFileManager.h"
#include "localbackend/SessionStore.h"
#include "platform/Defaults.h"

#include "PackageEdits.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace ovrin;

namespace {

QCoro::Task<void> signIn(QString token, AuthenticatedUser user)
{
    CredentialStore store(SecretServiceItemStore::shared(), EmptyItemStore::shared());
    co_await store.saveCredentials(token, user);
    store.cacheUserData(user);
    Defaults::shared().setBool(QStringLiteral("app.ovrin.hasSeenStartupAnimation"), true);
    Defaults::shared().sync();
}

TextBlock text(const QString& content, BlockType type)
{
    return TextBlock{QUuid::createUuid(), type, ContentAlignment::leading, content, std::nullopt};
}

enum class Content { sample, empty, blocks, drags, wideTable };

Slide slide(const QString& title, const QString& body)
{
    return Slide(QUuid::createUuid(), {text(title, BlockType::h1), text(body, BlockType::body)});
}

// Every slide's title names it, so a journey reads where each went from the file.
QList<StorySection> dragSections()
{
    const auto block = [](const char* kind, const char* idea, QList<Slide> slides) {
        StoryBlock made = StoryBlock::fromPredefined(*PredefinedBlockType::fromDisplayName(QString::fromUtf8(kind)),
                                                     QString::fromUtf8(idea));
        made.slides = std::move(slides);
        return made;
    };
    return {
        StorySection{QUuid::createUuid(), StorySectionType::hook,
                     {block("Pattern Break", "Open against the grain.",
                            {slide(QStringLiteral("Slide One"), QStringLiteral("The first slide.")),
                             slide(QStringLiteral("Slide Two"), QStringLiteral("The second slide."))}),
                      block("Hard Question", "Ask what nobody asks.",
                            {slide(QStringLiteral("Slide Three"), QStringLiteral("The third slide."))})}},
        StorySection{QUuid::createUuid(), StorySectionType::stakes,
                     {block("Shared Pain", "What hurts us all.",
                            {slide(QStringLiteral("Slide Four"), QStringLiteral("The fourth slide."))})}},
        StorySection{QUuid::createUuid(), StorySectionType::close,
                     {block("Next Step", "One thing to do Monday.",
                            {slide(QStringLiteral("Slide Five"), QStringLiteral("The fifth slide."))})}},
    };
}

Presentation sample(const QString& title, Content content)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = title;
    p.author = QStringLiteral("Sample Speaker");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    const struct {
        StorySectionType type;
        int block;
        const char* title;
        const char* body;
    } parts[] = {
        {StorySectionType::hook, 0, "Why stories stick", "Open with the question everyone has."},
        {StorySectionType::close, 10, "What to do Monday", "Three steps to take away."},
    };
    if (content == Content::empty)
        return p;
    if (content == Content::drags) {
        p.arc.sections = dragSections();
        return p;
    }
    for (const auto& part : parts) {
        StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[part.block], QString::fromUtf8(part.title));
        block.id = QUuid::createUuid();
        if (content == Content::sample || content == Content::wideTable)
            block.slides = {Slide(QUuid::createUuid(), {text(QString::fromUtf8(part.title), BlockType::h1),
                                                        text(QString::fromUtf8(part.body), BlockType::body)})};
        p.arc.sections.append(StorySection{QUuid::createUuid(), part.type, {block}});
    }
    if (content == Content::wideTable) {
        // Two rows here; the package's record is given the rest once written.
        TableBlock table(QUuid::createUuid(), ContentAlignment::center, 100, true, false);
        table.rows.fill(QList<TableCell>(100, TableCell{QStringLiteral("12.5")}), 2);
        p.arc.sections.first().blocks.first().slides.append(Slide(QUuid::createUuid(), {ContentBlock(table)}));
    }
    return p;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("sign-in") && (arguments.size() == 1 || arguments.size() == 5)) {
        QString token = QStringLiteral("launch-fixture-token");
        AuthenticatedUser user{QStringLiteral("launch-user"), QStringLiteral("speaker@example.com"),
                               QStringLiteral("Sample Speaker"), QDateTime::currentDateTimeUtc()};
        if (arguments.size() == 5) {
            token = arguments.at(1);
            user.id = arguments.at(2);
            user.email = arguments.at(3);
            user.name = arguments.at(4);
        } else {
            try {
                SessionStore(SessionStore::defaultFolder()).addSession(token, user.email, user.name, user.id);
            } catch (const Error& error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.message()));
                return 1;
            }
        }
        QCoro::waitFor(signIn(token, user));
        return 0;
    }
    const QString kind = arguments.value(3);
    if (arguments.value(0) == QStringLiteral("presentation") && arguments.size() >= 2 && arguments.size() <= 4
        && (kind.isEmpty() || kind == QStringLiteral("empty") || kind == QStringLiteral("blocks")
            || kind == QStringLiteral("drags") || kind == QStringLiteral("widetable"))) {
        QString title = arguments.value(2, QStringLiteral("Sample Talk"));
        if (title == QStringLiteral("-")) {
            QFile input;
            if (!input.open(stdin, QIODevice::ReadOnly))
                return 2;
            title = QString::fromUtf8(input.readAll());
        }
        const Content content = kind == QStringLiteral("empty")    ? Content::empty
                              : kind == QStringLiteral("blocks") ? Content::blocks
                              : kind == QStringLiteral("drags")  ? Content::drags
                              : kind == QStringLiteral("widetable") ? Content::wideTable
                                                                 : Content::sample;
        OvrnFileManager::savePresentation(sample(title, content), QUrl::fromLocalFile(arguments.at(1)));
        if (content == Content::wideTable)
            test::rewritePackage(arguments.at(1), [](const QString& name, const QByteArray& bytes) {
                return name.startsWith(QStringLiteral("slides/")) && bytes.contains("\"table\"") ? test::withTableRows(bytes, 1500)
                                                                                                : bytes;
            });
        return 0;
    }
    std::fprintf(stderr, "usage: ovrin_launch_fixture sign-in [TOKEN ID EMAIL NAME] | presentation PATH [TITLE [empty|blocks|drags|widetable]]\n");
    return 2;
}
