#include "preferences/PreferencesView.h"

#include "platform/Icons.h"
#include "platform/StoredInt.h"
#include "preferences/AccountPreferencesView.h"
#include "ui/BadgeTitles.h"
#include "preferences/DebugPreferencesView.h"
#include "preferences/DirectorPreferencesView.h"
#include "preferences/EditorPreferencesView.h"
#include "preferences/FeedbackPreferencesView.h"
#include "preferences/GeneralPreferencesView.h"

#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ovrin {

namespace {

constexpr double memberCardWidth = 220;

} // namespace

QSize PreferencesView::tabSize(Tab tab)
{
    switch (tab) {
    case general: return {460, 390};
    case editor: return {460, 220};
    case director: return {460, 160};
    case feedback: return {460, 400};
    case account: return {600, 420};
    case debug: return {460, 300};
    }
    return {460, 390};
}

PreferencesView::PreferencesView(Updater& updater, StoredInt& selectedTab, AccountSource source, QWidget* parent)
    : QWidget(parent)
    , m_selectedTab(selectedTab)
    , m_tabs(new QTabWidget)
{
    setObjectName(QStringLiteral("preferences"));
    m_tabs->setObjectName(QStringLiteral("preferencesTabs"));
    m_tabs->setDocumentMode(true);
    // Every tab's title stays whole: the narrowest contents are narrower than the bar.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setIconSize(QSize(14, 14));
    // The keys go to the tab bar itself: the tab widget around it would be told as holding them
    // too, an unnamed container to a screen reader.
    m_tabs->setFocusProxy(nullptr);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    const bool maintainer = source.isMaintainer();
    const struct {
        Tab tab;
        QString label;
        const char* symbol;
        QWidget* content;
    } tabs[] = {
        {general, tr("General"), "gearshape", new GeneralPreferencesView(updater)},
        {editor, tr("Editor"), "fleuron", new EditorPreferencesView},
        {director, tr("The Director"), "theatermasks", new DirectorPreferencesView},
        {feedback, tr("Feedback"), "flag.fill", new FeedbackPreferencesView},
        {account, tr("Account"), "person.text.rectangle",
         new AccountPreferencesView(memberCardWidth, ovrinTitles, source)},
        {debug, tr("Debug"), "flask.fill", maintainer ? new DebugPreferencesView : nullptr},
    };
    for (const auto& tab : tabs) {
        if (!tab.content)
            continue;
        // Each tab's content has a fixed frame; its page takes part in the size only while shown.
        tab.content->setFixedSize(tabSize(tab.tab));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab.content, 0, Qt::AlignHCenter | Qt::AlignTop);
        m_tabs->addTab(page, Icons::symbol(QString::fromLatin1(tab.symbol)), tab.label);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    showStoredTab();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The tags are the tabs' indexes: Debug, when present, is the last.
        m_selectedTab.setValue(index);
        fitToCurrentTab();
        keepKeysOnAControl();
    });
    connect(&m_selectedTab, &StoredInt::valueChanged, this, &PreferencesView::showStoredTab);
    fitToCurrentTab();
}

int PreferencesView::selectedTab() const
{
    return m_tabs->currentIndex();
}

void PreferencesView::showStoredTab()
{
    // A stored tag of no present tab shows General, and stays stored until the user picks one.
    const qint64 stored = m_selectedTab.value();
    const int index = stored >= 0 && stored < m_tabs->count() ? int(stored) : int(general);
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(index);
    fitToCurrentTab();
    keepKeysOnAControl();
}

void PreferencesView::fitToCurrentTab()
{
    // Only the shown tab's content takes part in the size: the tab widget measures every page.
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget* content = m_tabs->widget(i)->layout()->itemAt(0)->widget();
        content->setVisible(i == m_tabs->currentIndex());
        m_tabs->widget(i)->updateGeometry();
    }
    m_tabs->updateGeometry();
    setFixedSize(m_tabs->sizeHint());
}

void PreferencesView::keepKeysOnAControl()
{
    // The keys on a page left (Ctrl+Tab from one of its controls) go to the page shown, which
    // takes them itself while its content is still hidden: an unnamed panel to a screen reader.
    // They go on to its first control, as they would to one already shown, else to the tabs.
    QWidget* page = m_tabs->currentWidget();
    if (!page || window()->focusWidget() != page)
        return;
    for (QWidget* next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() && !next->focusProxy()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_tabs->tabBar()->setFocus(Qt::TabFocusReason);
}

} // namespace ovrin
