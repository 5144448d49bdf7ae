/*
 * Builds a settings page whose switches mirror stored Booleans, and whose buttons check for
 * updates, open web pages or start a mail. The constructor makes and connects the controls first
 * and lays them out afterwards. A toggle writes through a fresh Preferences object, and
 * Defaults::changed brings changes made elsewhere back to the switch, so the page keeps no copy of
 * the settings beyond the switches' own state. Work that may wait, such as opening a page or
 * asking a question, is handed to ErrorBoundary::spawn with the page as its context.
 */
#include "preferences/GeneralPreferencesView.h"

#include "app/CheckForUpdatesViewModel.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/Preferences.h"
#include "platform/Prompter.h"
#include "platform/Updater.h"
#include "platform/UrlOpener.h"
#include "preferences/FeedbackMail.h"
#include "preferences/SettingRow.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/ToggleSwitch.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

// Unlike the labels made with tr(), these mail texts stay the same whatever translation is loaded.
// Being static, they can also be read after a page is gone.
const QString GeneralPreferencesView::problemSubject = QStringLiteral("Bug Report - macOS");
const QString GeneralPreferencesView::problemBody = QStringLiteral(
    "Please describe here the bug you encountered in detail and attach any screenshots/screen recording to help us trace it.");
const QString GeneralPreferencesView::suggestionSubject = QStringLiteral("Feature Request - macOS");
const QString GeneralPreferencesView::suggestionBody =
    QStringLiteral("Please describe here the feature/update you have in mind, we'll reach out if we need more details.");

namespace {

// The label starts without a parent. Once its layout is installed on the page, the page becomes
// its parent and deletes it.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(SystemFont::font(14, QFont::Medium));
    return label;
}

QLabel* smallPrint(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(SystemFont::font(12));
    // Wrapping lets the long hint under the contact button fit its half of the page instead of
    // asking for the width of a single line.
    label->setWordWrap(true);
    return label;
}

// A line of text ending in a value drawn in the accent colour.
QLabel* versionLine(const QString& text, const QString& value)
{
    // Both texts are escaped because the label reads rich text: a "<" in a version would otherwise
    // start a tag. The three-argument arg() fills all the places in one pass, so a "%1" inside a
    // value is not replaced again. The accent colour is read once, when the line is made.
    auto* label = new QLabel(QStringLiteral("%1<span style=\"color: %2\">%3</span>")
                                 .arg(text.toHtmlEscaped(), NamedColors::accentColor().name(), value.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    return label;
}

QPushButton* linkButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A switch bound to a stored Boolean, both ways.
ToggleSwitch* boundSwitch(const QString& text, const char* name, const char* key, bool (Preferences::*read)() const,
                          void (Preferences::*write)(bool), QWidget* owner)
{
    auto* toggle = new ToggleSwitch(text);
    toggle->setObjectName(QString::fromLatin1(name));
    // The stored value is set before the signals are connected, so building the switch writes
    // nothing back.
    toggle->setChecked((Preferences().*read)());
    QObject::connect(toggle, &QAbstractButton::toggled, owner, [write](bool on) { (Preferences().*write)(on); });
    // The lambda keeps only the pointer to the key, so the key's text must outlive the switch; the
    // callers pass constants of Preferences. With the switch as the context, the connection ends
    // when the switch is destroyed.
    QObject::connect(&Defaults::shared(), &Defaults::changed, toggle, [toggle, key, read](const QString& changed) {
        if (changed == QLatin1String(key)) {
            // Blocks toggled while the new value is shown; otherwise the value just read from the
            // store would be written to it again.
            const QSignalBlocker quiet(toggle);
            toggle->setChecked((Preferences().*read)());
        }
    });
    return toggle;
}

// The path also serves as the label given to ErrorBoundary::spawn. It is captured by value, since
// the callers pass a temporary string.
void openPage(QWidget* context, const QString& path)
{
    ErrorBoundary::spawn(context, path, [context, path] { return UrlOpener::openMakerPage(path, context); });
}

} // namespace

GeneralPreferencesView::GeneralPreferencesView(Updater& updater, QWidget* parent)
    : QWidget(parent)
    , m_updates(new CheckForUpdatesViewModel(updater, this))
{
    setObjectName(QStringLiteral("generalPreferences"));
    m_haptics = boundSwitch(tr("Haptic Feedback"), "hapticsSwitch", Preferences::hapticsEnabledKey, &Preferences::hapticsEnabled,
                            &Preferences::setHapticsEnabled, this);
    m_sounds = boundSwitch(tr("Sound Effects"), "soundsSwitch", Preferences::soundsEnabledKey, &Preferences::soundsEnabled,
                           &Preferences::setSoundsEnabled, this);

    m_checkForUpdates = new QPushButton(tr("Check for Updates"));
    m_checkForUpdates->setObjectName(QStringLiteral("checkForUpdatesButton"));
    // The signal reports later changes only, so the state at the start has to be set by hand.
    m_checkForUpdates->setEnabled(m_updates->canCheckForUpdates());
    connect(m_updates, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, m_checkForUpdates, &QWidget::setEnabled);
    connect(m_checkForUpdates, &QPushButton::clicked, this, [this] { m_updates->updater().checkForUpdates(); });

    m_privacy = linkButton(tr("Privacy Policy"), "privacyButton");
    connect(m_privacy, &QPushButton::clicked, this, [this] { openPage(this, QStringLiteral("/privacy")); });
    m_terms = linkButton(tr("Terms of Use"), "termsButton");
    connect(m_terms, &QPushButton::clicked, this, [this] { openPage(this, QStringLiteral("/terms")); });
    m_contact = linkButton(tr("Contact Us"), "contactButton");
    ButtonStyles::apply(m_contact, ButtonStyles::Kind::bordered, ButtonStyles::Size::regular, NamedColors::accentColor());
    connect(m_contact, &QPushButton::clicked, this, &GeneralPreferencesView::contactUs);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(heading(tr("Interaction")));
    // The two switches line up in one column after the longer label.
    const int toggleWidth = std::max(m_haptics->sizeHint().width(), m_sounds->sizeHint().width());
    // The wider hint wins: hints of 170 and 150 make both switches 170 wide. It is measured once,
    // here, after both texts are set.
    m_haptics->setFixedWidth(toggleWidth);
    m_sounds->setFixedWidth(toggleWidth);
    column->addWidget(m_haptics, 0, Qt::AlignLeft);
    column->addWidget(m_sounds, 0, Qt::AlignLeft);
    column->addSpacing(2);
    column->addWidget(SettingRow::divider());
    column->addSpacing(2);
    column->addWidget(heading(tr("Updates")));
    const QString version = QCoreApplication::applicationVersion();
    // Without a version both the line and its extra spacing are left out, and m_appVersion stays
    // null.
    if (!version.isEmpty()) {
        m_appVersion = versionLine(tr("Ovrin App Version: "), version);
        m_appVersion->setObjectName(QStringLiteral("appVersionLine"));
        column->addSpacing(2);
        column->addWidget(m_appVersion);
    }
    m_interpreterVersion = versionLine(tr("Ovrin File Interpreter Version: "), QString::fromLatin1(fileInterpreterVersion));
    m_interpreterVersion->setObjectName(QStringLiteral("interpreterVersionLine"));
    column->addWidget(m_interpreterVersion);
    column->addWidget(m_checkForUpdates, 0, Qt::AlignLeft);
    column->addWidget(SettingRow::divider());

    auto* legal = new QVBoxLayout;
    legal->addWidget(heading(tr("Legal Docs")));
    legal->addWidget(m_privacy, 0, Qt::AlignLeft);
    legal->addWidget(smallPrint(QString::fromLatin1(legalDate)));
    legal->addWidget(m_terms, 0, Qt::AlignLeft);
    legal->addWidget(smallPrint(QString::fromLatin1(legalDate)));
    // The stretch takes the spare height, so the entries stay at the top even when the other
    // column is taller.
    legal->addStretch(1);
    auto* contact = new QVBoxLayout;
    contact->addWidget(heading(tr("Contact & Questions")));
    contact->addWidget(m_contact, 0, Qt::AlignLeft);
    contact->addWidget(smallPrint(tr("If you have feature requests or bug reports please check out the feedback board first.")));
    contact->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Equal stretch factors share the width between the two columns, while the divider keeps its
    // own narrow width.
    row->addLayout(legal, 1);
    row->addWidget(SettingRow::divider(Qt::Vertical));
    row->addLayout(contact, 1);
    column->addSpacing(4);
    column->addLayout(row, 1);
}

void GeneralPreferencesView::contactUs()
{
    ErrorBoundary::spawn(this, QStringLiteral("Contact Us"), [this]() -> QCoro::Task<> {
        // The page may be destroyed while the question is open. The pointer then turns null, and
        // the code after the wait uses it and the static texts, not the captured this.
        const QPointer<QWidget> self(this);
        Alert alert;
        alert.window = self;
        alert.message = QStringLiteral("Contact Us");
        alert.informativeText = QStringLiteral("Choose how we can help. Please make sure to first check the Feedback section to see "
                                               "if it was already reported and its status.");
        alert.buttons = {QStringLiteral("I have a problem"), QStringLiteral("I have a suggestion"), QStringLiteral("Cancel")};
        // An index into the buttons above, so it has to follow any change in their order.
        alert.cancelButton = 2;
        auto asking = Prompter::shared().ask(alert);
        const int answer = co_await std::move(asking);
        // Answers are button indexes: 0 is a problem, 1 a suggestion, and 2, Cancel, ends here
        // with no mail.
        if (answer > 1)
            co_return;
        const QUrl link = answer == 0 ? FeedbackMail::url(problemSubject, problemBody) : FeedbackMail::url(suggestionSubject, suggestionBody);
        auto sending = FeedbackMail::send(link, self);
        co_await std::move(sending);
    });
}

} // namespace ovrin
