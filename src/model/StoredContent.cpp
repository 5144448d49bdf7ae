#include "model/StoredContent.h"

#include <cmath>

namespace ovrin {

namespace {

// Whether two texts or lists hold the very same data: told without walking them. (Qt's own
// isSharedWith says no for data that is not counted, such as a literal's, or for two empty lists.)
template <class Container>
bool sameData(const Container& a, const Container& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool same(const RGBColor& a, const RGBColor& b)
{
    return same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue);
}

bool same(const std::optional<RGBColor>& a, const std::optional<RGBColor>& b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

// QString's own == is exact: code unit for code unit.
bool same(const QString& a, const QString& b)
{
    return a == b;
}

bool same(const TableCell& a, const TableCell& b)
{
    return same(a.content, b.content);
}

bool same(const TextStyle& a, const TextStyle& b)
{
    return same(a.fontSize, b.fontSize) && a.fontWeight == b.fontWeight && same(a.fontFamily, b.fontFamily)
        && same(a.textColor, b.textColor) && same(a.altTextColor, b.altTextColor);
}

bool same(const TableStyle& a, const TableStyle& b)
{
    return same(a.emphasisCellColor, b.emphasisCellColor) && same(a.altEmphasisCellColor, b.altEmphasisCellColor)
        && same(a.emphasisTextColor, b.emphasisTextColor) && same(a.altEmphasisTextColor, b.altEmphasisTextColor)
        && same(a.primaryCellColor, b.primaryCellColor) && same(a.altPrimaryCellColor, b.altPrimaryCellColor)
        && same(a.primaryTextColor, b.primaryTextColor) && same(a.altPrimaryTextColor, b.altPrimaryTextColor)
        && same(a.secondaryCellColor, b.secondaryCellColor) && same(a.altSecondaryCellColor, b.altSecondaryCellColor)
        && same(a.secondaryTextColor, b.secondaryTextColor) && same(a.altSecondaryTextColor, b.altSecondaryTextColor)
        && same(a.borderColor, b.borderColor) && same(a.altBorderColor, b.altBorderColor);
}

bool same(const Theme& a, const Theme& b)
{
    if (!(same(a.contentMargins, b.contentMargins) && same(a.elementSpacing, b.elementSpacing)
          && same(a.backgroundColor, b.backgroundColor) && same(a.altBackgroundColor, b.altBackgroundColor)
          && same(a.tableStyle, b.tableStyle) && a.textStyles.size() == b.textStyles.size()))
        return false;
    for (auto i = a.textStyles.cbegin(), j = b.textStyles.cbegin(); i != a.textStyles.cend(); ++i, ++j) {
        if (i.key() != j.key() || !same(i.value(), j.value()))
            return false;
    }
    return true;
}

bool same(const Audience& a, const Audience& b)
{
    return a.groupSize == b.groupSize && a.mainRole == b.mainRole && a.ageGroup == b.ageGroup
        && same(a.shortDescription, b.shortDescription) && a.knowledgeLevel == b.knowledgeLevel
        && same(a.opinionOnTopic, b.opinionOnTopic) && a.mainMotivation == b.mainMotivation
        && same(a.goalOrPain, b.goalOrPain);
}

// Where two presentations differ, noted while walking them: fields a person edits on their own,
// and anything else. The walk goes on only while what is asked is still open: whether they
// differ at all, or which one field alone tells them apart.
class Differences {
public:
    enum class Question { any, soleField };
    // How a person's texts (a block's text, a table's rows, a slide's blocks) are compared: by
    // value, or as the very same data, which costs nothing however long they are.
    enum class Texts { byValue, bySharing };

    explicit Differences(Question question, Texts texts = Texts::byValue) : m_question(question), m_texts(texts) {}

    bool bySharing() const { return m_texts == Texts::bySharing; }
    bool sameText(const QString& a, const QString& b) const { return bySharing() ? sameData(a, b) : a == b; }

    void changed(const QUuid& owner, const QString& name)
    {
        ++m_fields;
        m_field = StoredField{owner, name};
    }
    void otherUnless(bool same) { m_other = m_other || !same; }
    bool open() const
    {
        return !m_other && (m_question == Question::any ? m_fields == 0 : m_fields < 2);
    }
    bool none() const { return !m_other && m_fields == 0; }
    std::optional<StoredField> sole() const
    {
        if (m_other || m_fields != 1)
            return std::nullopt;
        return m_field;
    }

private:
    Question m_question;
    Texts m_texts;
    bool m_other = false;
    int m_fields = 0;
    StoredField m_field;
};

// Walks two lists entry by entry, at the same index; a list sharing its data with the other
// holds no difference, and one of another length is a difference of its own. Compared by
// sharing, a list that does not share its data differs.
template <class T, class Walk>
void walkList(Differences& d, const QList<T>& a, const QList<T>& b, Walk walk)
{
    if (sameData(a, b))
        return;
    d.otherUnless(a.size() == b.size() && !d.bySharing());
    for (qsizetype i = 0; i < a.size() && d.open(); ++i)
        walk(i, a[i], b[i]);
}

void walk(Differences& d, const ContentBlock& a, const ContentBlock& b)
{
    const TextBlock *text = a.textBlock(), *otherText = b.textBlock();
    const ImageBlock *image = a.imageBlock(), *otherImage = b.imageBlock();
    const TableBlock *table = a.tableBlock(), *otherTable = b.tableBlock();
    if (text && otherText) {
        d.otherUnless(text->id == otherText->id && text->type == otherText->type
                      && text->contentAlignment == otherText->contentAlignment);
        if (!d.sameText(text->content, otherText->content))
            d.changed(text->id, QStringLiteral("content"));
        if (!same(text->overrideColor, otherText->overrideColor))
            d.changed(text->id, QStringLiteral("color"));
    } else if (image && otherImage) {
        d.otherUnless(image->id == otherImage->id && image->contentAlignment == otherImage->contentAlignment
                      && same(image->imagePath, otherImage->imagePath));
        if (!same(image->imageHeight, otherImage->imageHeight))
            d.changed(image->id, QStringLiteral("imageHeight"));
        if (!same(image->cornerRadius, otherImage->cornerRadius))
            d.changed(image->id, QStringLiteral("cornerRadius"));
    } else if (table && otherTable) {
        const TableBlock& x = *table;
        const TableBlock& y = *otherTable;
        d.otherUnless(x.id == y.id && x.contentAlignment == y.contentAlignment && x.columnCount == y.columnCount
                      && x.hasHeaderRow == y.hasHeaderRow && x.hasHeaderColumn == y.hasHeaderColumn
                      && x.highlightedRows == y.highlightedRows && x.highlightedColumns == y.highlightedColumns);
        walkList(d, x.rows, y.rows, [&](qsizetype row, const QList<TableCell>& p, const QList<TableCell>& q) {
            walkList(d, p, q, [&](qsizetype column, const TableCell& m, const TableCell& n) {
                if (!same(m, n))
                    d.changed(x.id, QStringLiteral("cell %1 %2").arg(row).arg(column));
            });
        });
    } else {
        d.otherUnless(false);
    }
}

void walk(Differences& d, const Slide& a, const Slide& b)
{
    d.otherUnless(a.id == b.id && a.contentArrangement == b.contentArrangement && a.usesAltScheme == b.usesAltScheme);
    if (!same(a.overrideColor, b.overrideColor))
        d.changed(a.id, QStringLiteral("color"));
    walkList(d, a.blocks, b.blocks, [&](qsizetype, const ContentBlock& x, const ContentBlock& y) { walk(d, x, y); });
}

void walk(Differences& d, const StoryBlock& a, const StoryBlock& b)
{
    d.otherUnless(a.id == b.id && a.rhetoric == b.rhetoric && a.category == b.category && a.blockType == b.blockType);
    if (!same(a.name, b.name))
        d.changed(a.id, QStringLiteral("name"));
    if (!same(a.description, b.description))
        d.changed(a.id, QStringLiteral("description"));
    if (!same(a.mainIdea, b.mainIdea))
        d.changed(a.id, QStringLiteral("mainIdea"));
    walkList(d, a.slides, b.slides, [&](qsizetype, const Slide& x, const Slide& y) { walk(d, x, y); });
}

// The one description of what a presentation stores, walked for both questions.
void walk(Differences& d, const Presentation& a, const Presentation& b)
{
    // What the presentation holds beside its arc is edited as a whole (a sheet, a theme).
    d.otherUnless(a.id == b.id && same(a.title, b.title) && same(a.author, b.author)
                  && same(a.description, b.description) && a.duration == b.duration && same(a.audience, b.audience)
                  && a.purpose == b.purpose && same(a.theme, b.theme));
    walkList(d, a.arc.sections, b.arc.sections, [&](qsizetype, const StorySection& x, const StorySection& y) {
        d.otherUnless(x.id == y.id && x.type == y.type);
        walkList(d, x.blocks, y.blocks, [&](qsizetype, const StoryBlock& p, const StoryBlock& q) { walk(d, p, q); });
    });
}

} // namespace

std::optional<StoredField> soleChangedField(const Presentation& a, const Presentation& b)
{
    Differences d(Differences::Question::soleField);
    walk(d, a, b);
    return d.sole();
}

bool sameStoredContent(const Presentation& a, const Presentation& b)
{
    Differences d(Differences::Question::any);
    walk(d, a, b);
    return d.none();
}

bool storesAsBefore(const ContentBlock& block, const ContentBlock& before)
{
    Differences d(Differences::Question::any, Differences::Texts::bySharing);
    walk(d, block, before);
    return d.none();
}

bool storesAsBefore(const Slide& slide, const Slide& before)
{
    Differences d(Differences::Question::any, Differences::Texts::bySharing);
    walk(d, slide, before);
    return d.none();
}

} // namespace ovrin
