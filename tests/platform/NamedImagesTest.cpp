#include "platform/NamedImages.h"

#include "support/Snapshot.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(NamedImagesTest, KnownNamesDrawAndUnknownOnesGiveNone)
{
    for (const QString& name : {QStringLiteral("Ovrin_Monochrome"), QStringLiteral("loadingImage3")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(NamedImages::hasImage(name));
        const std::optional<QImage> image = NamedImages::image(name, QSize(120, 120));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(120, 120));
        EXPECT_FALSE(NamedImages::icon(name).isNull());
        const std::optional<QPixmap> atOneAndAHalf = NamedImages::pixmap(name, QSize(40, 40), 1.5);
        ASSERT_TRUE(atOneAndAHalf);
        EXPECT_EQ(atOneAndAHalf->size(), QSize(60, 60));
        EXPECT_EQ(atOneAndAHalf->deviceIndependentSize(), QSizeF(40, 40));
    }
    for (const QString& name : {QStringLiteral("curtain-missing"), QStringLiteral("../images/loadingImage3"), QStringLiteral("")}) {
        EXPECT_FALSE(NamedImages::image(name)) << name.toStdString();
        EXPECT_TRUE(NamedImages::icon(name).isNull());
    }
}

TEST(NamedImagesTest, TheMarkTakesATintAndImagesDrawOnWorkerThreads)
{
    const QImage tinted = *NamedImages::image(QStringLiteral("Ovrin_Monochrome"), QSize(128, 128), QColor(255, 0, 0));
    int red = 0, other = 0;
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor c = tinted.pixelColor(x, y);
            if (c.alpha() == 255)
                (c == QColor(255, 0, 0) ? red : other)++;
        }
    }
    EXPECT_GT(red, 1000);
    EXPECT_EQ(other, 0);

    QFuture<bool> drawn = QtConcurrent::run([] { return NamedImages::image(QStringLiteral("loadingImage3"), QSize(240, 160)).has_value(); });
    EXPECT_TRUE(drawn.result());

    QImage sheet(620, 200, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(QPoint(20, 20), *NamedImages::image(QStringLiteral("Ovrin_Monochrome"), QSize(160, 160)));
    painter.drawImage(QPoint(200, 20), tinted.scaled(160, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.drawImage(QPoint(370, 20), *NamedImages::image(QStringLiteral("loadingImage3"), QSize(240, 160)));
    painter.end();
    test::saveSnapshot(sheet, QStringLiteral("named-images"));
}
