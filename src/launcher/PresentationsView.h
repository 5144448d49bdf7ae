#pragma once

#include "app/MacOSAppDelegate.h"
#include "editor/Binding.h"
#include "launcher/DocumentsViewModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>

#include <qcorotask.h>

#include <optional>

#include <QDialog>
class QMenu;
class QTimer;

namespace ovrin {

class AdaptiveGridLayout;
class BannerButton;
class PresentationGridItem;
class PresentationTile;

// The launcher's Presentations page: above the grid the get-started card (until a first
// document was opened) or the reminders banner (when the last status asks for it); then the
// "Create New" and "Open File" tiles and one card per recent presentation, newest first. The
// list is read again, off the GUI thread, each time the page is shown and each time its window
// comes back to the front, where only the files changed since are read again
// (DocumentsViewModel::readPresentations); the reminder status is fetched each time the page is
// shown. A card stays the same widget for as long as its file is listed.
class PresentationsView : public QScrollArea {
    Q_OBJECT

public:
    using DocumentToOpen = Binding<std::optional<QUrl>>;
    enum class Banner { none, getStarted, reminders };

    explicit PresentationsView(DocumentToOpen documentToOpen, QWidget* parent = nullptr);
    ~PresentationsView() override;

    DocumentsViewModel* viewModel() const { return m_viewModel; }
    // The desktop's open panel unless replaced (tests script it).
    void setOpenPanel(MacOSAppDelegate::OpenPanel panel) { m_openPanel = std::move(panel); }

    // Opens the file through the view model; on success records the first document and asks
    // for its editor window; a failure only prints.
    QCoro::Task<> openPresentation(QUrl url);
    // Reads the recent presentations again; the latest load wins, one read at a time.
    void loadPresentations();
    // The application changed its document to open: the page clears it and opens nothing.
    void documentToOpenChanged();

    // What the tiles, the banners and the card menus do.
    void createNew();
    void openFile();
    void startPreparing();
    void toggleGetStartedSheet();
    // The context menu of the card at `index` of the list; the caller owns it.
    QMenu* makeCardMenu(int index);

    Banner banner() const { return m_banner; }
    BannerButton* bannerButton() const { return m_bannerButton; }
    PresentationTile* createTile() const { return m_createTile; }
    PresentationTile* openTile() const { return m_openTile; }
    QList<PresentationGridItem*> cards() const { return m_cards; }
    AdaptiveGridLayout* grid() const { return m_grid; }
    bool showingCreateFlow() const { return m_createSheet; }
    bool showingOpenPicker() const { return m_showingOpenPicker; }
    bool showingGetStartedSheet() const { return m_getStartedSheet; }
    QDialog* createSheet() const { return m_createSheet; }
    QDialog* getStartedSheet() const { return m_getStartedSheet; }

    static constexpr int minimumColumnWidth = 150;
    static constexpr int maximumColumnWidth = 170;

Q_SIGNALS:
    // A load's result was shown.
    void presentationsLoaded();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLoaded();
    bool cardInUse() const;
    void updateCards();
    PresentationGridItem* makeCard(const DocumentsViewModel::PresentationListItem& item);
    void updateBanner();
    void removeFromRecents(const QUrl& url);
    void reveal(const QUrl& url);
    void open(const QUrl& url);
    QDialog* makeSheet(QWidget* content, const QString& name);

    DocumentToOpen m_documentToOpen;
    DocumentsViewModel* m_viewModel;
    MacOSAppDelegate::OpenPanel m_openPanel;
    // The latest load's result while a card is in use.
    std::optional<QList<DocumentsViewModel::PresentationListItem>> m_loaded;
    QTimer* m_showLoadedLater;
    QElapsedTimer m_sinceCardReleased;
    Banner m_banner = Banner::none;
    QWidget* m_bannerHolder;
    BannerButton* m_bannerButton = nullptr;
    AdaptiveGridLayout* m_grid;
    PresentationTile* m_createTile;
    PresentationTile* m_openTile;
    QList<PresentationGridItem*> m_cards;
    // The file of each card, in the order of m_cards.
    QList<QUrl> m_cardFiles;
    bool m_showingOpenPicker = false;
    QPointer<QDialog> m_createSheet;
    QPointer<QDialog> m_getStartedSheet;
};

} // namespace ovrin
