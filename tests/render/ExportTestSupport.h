#pragma once

// Presentations of a few slides and the poppler tools that read the PDFs back.
#include "model/Presentation.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ovrin::test {

// Sections of story blocks of slides, in arc order.
inline Presentation presentationOf(const QList<QList<QList<Slide>>>& sections, Theme theme = Theme::defaultTheme())
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Talk");
    p.theme = std::move(theme);
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (qsizetype s = 0; s < sections.size(); ++s) {
        StorySection section{QUuid::createUuid(), StorySectionType::allCases()[s % 6], {}};
        for (const QList<Slide>& slides : sections[s]) {
            StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases().first(), QStringLiteral("Idea"));
            block.slides = slides;
            section.blocks.append(block);
        }
        p.arc.sections.append(section);
    }
    return p;
}

// Standard output of a poppler tool; fails the test when it does not run cleanly.
inline QString poppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Page `page` (from 1) as pdftoppm draws it at 72 dots per inch: a 1920 x 1080 point page
// gives 1920 x 1080 pixels.
inline QImage rasterised(const QString& pdf, int page)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace ovrin::test
