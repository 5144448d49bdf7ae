/*
 * Derives table colours from a theme and converts them to and from JSON. Two tables pair each
 * stored key with a pointer to its member, and both toJson and fromJson walk them, so writing and
 * reading cannot drift apart. The styles themselves are filled by position, in the order the
 * struct declares its members.
 */
#include "theme/TableStyle.h"

#include "platform/Json.h"
#include "theme/Theme.h"

namespace ovrin {

namespace {

RGBColor hex(const char* text) { return RGBColor::fromHex(QString::fromLatin1(text)); }

// Component by component, without rounding or clamping.
RGBColor mix(double weightA, const RGBColor& a, double weightB, const RGBColor& b)
{
    return RGBColor{weightA * a.red + weightB * b.red, weightA * a.green + weightB * b.green,
                    weightA * a.blue + weightB * b.blue};
}

// Field names in stored order, with the member each one holds.
struct Field {
    const char* key;
    RGBColor TableStyle::*member;
};
// A new mandatory colour needs an entry here, or it is neither written nor required on reading.
const Field mandatoryFields[] = {
    {"emphasisCellColor", &TableStyle::emphasisCellColor},
    {"altEmphasisCellColor", &TableStyle::altEmphasisCellColor},
    {"emphasisTextColor", &TableStyle::emphasisTextColor},
    {"altEmphasisTextColor", &TableStyle::altEmphasisTextColor},
    {"primaryCellColor", &TableStyle::primaryCellColor},
    {"altPrimaryCellColor", &TableStyle::altPrimaryCellColor},
    {"primaryTextColor", &TableStyle::primaryTextColor},
    {"altPrimaryTextColor", &TableStyle::altPrimaryTextColor},
    {"secondaryTextColor", &TableStyle::secondaryTextColor},
    {"altSecondaryTextColor", &TableStyle::altSecondaryTextColor},
    {"borderColor", &TableStyle::borderColor},
    {"altBorderColor", &TableStyle::altBorderColor},
};
// A separate type because a pointer to an optional member cannot be stored as a pointer to a plain
// RGBColor member.
struct OptionalField {
    const char* key;
    std::optional<RGBColor> TableStyle::*member;
};
const OptionalField optionalFields[] = {
    {"secondaryCellColor", &TableStyle::secondaryCellColor},
    {"altSecondaryCellColor", &TableStyle::altSecondaryCellColor},
};

} // namespace

const TableStyle& TableStyle::defaultStyle()
{
    // Standard and alternative colours alternate, so the first pair is the emphasis cell, black
    // and then white. The local static is built on the first call and lives until the program
    // ends, which keeps the returned reference valid.
    static const TableStyle style{
        hex("000000"), hex("FFFFFF"), hex("FFFFFF"), hex("000000"), hex("FFFFFF"),
        hex("000000"), hex("000000"), hex("FFFFFF"), hex("F5F5F5"), hex("1A1A1A"),
        hex("000000"), hex("FFFFFF"), hex("CCCCCC"), hex("444444"),
    };
    return style;
}

TableStyle TableStyle::fromTheme(const Theme& theme)
{
    const RGBColor black{0, 0, 0};
    const RGBColor white{1, 1, 1};
    const RGBColor& b = theme.backgroundColor;
    const RGBColor& ab = theme.altBackgroundColor;
    const auto body = theme.textStyles.constFind(BlockType::body);
    // A theme read from JSON may lack either style; its text then counts as black, and as white in
    // the alternative scheme.
    const bool hasBody = body != theme.textStyles.constEnd();
    const RGBColor t = hasBody ? body->textColor : black;
    const RGBColor at = hasBody ? body->altTextColor : white;
    const auto quote = theme.textStyles.constFind(BlockType::quote);
    const bool hasQuote = quote != theme.textStyles.constEnd();
    const RGBColor q = hasQuote ? quote->textColor : black;
    const RGBColor aq = hasQuote ? quote->altTextColor : white;

    // Follows the member order of TableStyle, so moving a member there silently reassigns colours
    // here. Emphasised cells take the quote colour and their text the background colour. The
    // weights of each mix add up to 1, which keeps the result between its two colours: black text
    // on white gives 0.95 grey for alternate rows and 0.8 grey for borders.
    return TableStyle{q, aq, b, ab, b, ab, t, at,
                      mix(0.95, b, 0.05, t), mix(0.95, ab, 0.05, at),
                      t, at,
                      mix(0.8, b, 0.2, t), mix(0.8, ab, 0.2, at)};
}

QJsonObject TableStyle::toJson() const
{
    QJsonObject object;
    for (const Field& field : mandatoryFields)
        object.insert(QLatin1String(field.key), (this->*field.member).toJson());
    for (const OptionalField& field : optionalFields) {
        // The function given here runs on a colour that is present, since an absent one leaves no
        // key.
        json::setOptional(object, QLatin1String(field.key), this->*field.member,
                          [](const RGBColor& color) { return color.toJson(); });
    }
    return object;
}

TableStyle TableStyle::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("TableStyle"));
    TableStyle style;
    for (const Field& field : mandatoryFields)
        style.*field.member = RGBColor::fromJson(json::required(object, QLatin1String(field.key)));
    for (const OptionalField& field : optionalFields) {
        const QJsonValue entry = object.value(QLatin1String(field.key));
        // Missing and null both leave the member empty. Other values go to RGBColor::fromJson, so
        // a malformed colour is not passed over as absent.
        if (!entry.isUndefined() && !entry.isNull())
            style.*field.member = RGBColor::fromJson(entry);
    }
    return style;
}

} // namespace ovrin
