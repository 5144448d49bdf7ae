// Starts the way a careless program would: asks Qt for its fonts before registering the
// shipped ones, then reports what slide text is drawn with. With "faces" it starts as the
// application does and lists every shipped face with the weights Qt offers for it.
#include "platform/ConsoleMessages.h"
#include "theme/FontRegistry.h"
#include "theme/FontVariation.h"
#include "theme/VariableFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {
void print(const QString& line) { std::puts(line.toUtf8().constData()); }
} // namespace

int main(int argc, char** argv)
{
    // As the application: the registry's own lines on standard output.
    ovrin::ConsoleMessages::install();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && QByteArray(argv[1]) == "faces") {
        ovrin::FontRegistry& registry = ovrin::FontRegistry::shared();
        registry.ensureRegistered();
        QGuiApplication app(argc, argv);
        for (const ovrin::VariableFont& family : ovrin::VariableFont::allCases()) {
            for (const QString& name : {family.rawValue(), family.italicFontName()}) {
                QStringList weights;
                for (const int weight : registry.weights(*registry.face(name)))
                    weights.append(QString::number(weight));
                print(name + QStringLiteral(": ") + weights.join(u' '));
            }
        }
        return 0;
    }
    QGuiApplication app(argc, argv);
    // Qt lists its fonts now, without the shipped ones.
    const bool listedEarly = QFontDatabase::families().contains(QStringLiteral("Ovrin Inter"));
    // With "implicit", the first font request is the first the registry hears of the program.
    const bool implicit = argc > 1 && QByteArray(argv[1]) == "implicit";
    const std::optional<QFont> font = implicit ? ovrin::variableFont(QStringLiteral("Inter-Regular"), 20, {}) : std::nullopt;
    const bool registered = ovrin::FontRegistry::shared().ensureRegistered();
    const std::optional<QFont> later = ovrin::variableFont(QStringLiteral("Inter-Regular"), 20, {});
    Q_UNUSED(font);
    print(QStringLiteral("listed early: %1; registered: %2; slide font: %3; failure: %4")
                       .arg(listedEarly)
                       .arg(registered)
                       .arg(later ? QFontInfo(*later).family() : QStringLiteral("none"))
                       .arg(ovrin::FontRegistry::shared().failure().value_or(QStringLiteral("none"))));
    return 0;
}
