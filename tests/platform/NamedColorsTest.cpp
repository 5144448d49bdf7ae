#include "platform/NamedColors.h"

#include "support/Snapshot.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(NamedColorsTest, EveryCatalogueNameResolvesAndReadsTheSameTwice)
{
    const QStringList catalogue{
        "AccentColor", "AccentGray", "ControlBackground", "ControlHovered", "CurtainRed", "DetailBackground",
        "GroupedBackground", "RadialCenter", "RadialCenterDark", "RadialEdge", "RadialEdgeDark", "SimpleBackground",
        "SimpleForeground", "WallPurple", "WallPurpleHighlight",
    };
    EXPECT_EQ(NamedColors::catalogueNames(), catalogue);
    for (const QString& name : catalogue) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QColor> first = NamedColors::named(name);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isValid());
        EXPECT_EQ(first->spec(), QColor::Rgb);
        EXPECT_EQ(*first, *NamedColors::named(name));
    }
    EXPECT_EQ(NamedColors::accentColor(), *NamedColors::named(QStringLiteral("AccentColor")));
    EXPECT_EQ(NamedColors::wallPurpleHighlight(), *NamedColors::named(QStringLiteral("WallPurpleHighlight")));
    EXPECT_EQ(NamedColors::accentColor(), NamedColors::accentColor());
}

TEST(NamedColorsTest, PlatformColoursAndUnknownNames)
{
    // The picker's palette: fixed, opaque and all different, so equality by components works.
    const QList<QColor> standard{NamedColors::blue(), NamedColors::purple(), NamedColors::pink(), NamedColors::red(),
                                 NamedColors::orange(), NamedColors::yellow(), NamedColors::green(), NamedColors::mint(),
                                 NamedColors::indigo(), NamedColors::brown(), NamedColors::gray(), NamedColors::cyan(),
                                 NamedColors::teal(), NamedColors::white(), NamedColors::black()};
    for (int i = 0; i < standard.size(); ++i) {
        EXPECT_EQ(standard[i].alpha(), 255);
        for (int j = i + 1; j < standard.size(); ++j)
            EXPECT_NE(standard[i], standard[j]);
    }
    EXPECT_EQ(NamedColors::white(), QColor(255, 255, 255));
    EXPECT_EQ(NamedColors::black(), QColor(0, 0, 0));
    EXPECT_EQ(*NamedColors::named(QStringLiteral("gray")), NamedColors::gray());
    EXPECT_LT(NamedColors::secondaryLabel().alpha(), 255);
    for (const QString& unknown : {QStringLiteral("accentcolor"), QStringLiteral(""), QStringLiteral("Teal")})
        EXPECT_FALSE(NamedColors::named(unknown)) << unknown.toStdString();
}

TEST(NamedColorsTest, SwatchSheet)
{
    const QStringList names = NamedColors::names();
    const int columns = 5, cell = 150;
    QImage sheet(columns * cell, int((names.size() + columns - 1) / columns) * 110, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(246, 246, 248));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        const QRect area((i % columns) * cell, (i / columns) * 110, cell, 110);
        const QColor colour = *NamedColors::named(names[i]);
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(area.left() + 20, area.top() + 12, cell - 40, 56), 10, 10);
        painter.setPen(QColor(40, 40, 48));
        painter.drawText(QRect(area.left(), area.top() + 72, cell, 16), Qt::AlignHCenter, names[i]);
        painter.setPen(QColor(120, 120, 130));
        painter.drawText(QRect(area.left(), area.top() + 88, cell, 16), Qt::AlignHCenter, colour.name(QColor::HexArgb));
    }
    painter.end();
    test::saveSnapshot(sheet, QStringLiteral("swatches"));
}
