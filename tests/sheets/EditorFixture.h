/*
 * Gives a test a filled-in presentation, a document for it and an editor view model on top, built
 * in the constructor and replaceable through open(). The view model points to the document without
 * owning it, which fixes the order in which the two are created and destroyed.
 */
#pragma once

#include "document/PresentationDocument.h"
#include "editor/PresentationViewModel.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include <QTimeZone>

#include <memory>

namespace ovrin::test {

// An editor's view model over an open test document (no autosave), as the sheets get it.
class EditorFixture : public UiTest {
protected:
    EditorFixture()
    {
        // Has to come before open() below creates the first document.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        start.id = QUuid::createUuid();
        start.title = QStringLiteral("Engines of Tomorrow");
        start.author = QStringLiteral("Ada Lovelace");
        start.duration = PresentationDuration::fifteenMinutes;
        // A fixed local time, so text made from it reads 14:07 in whichever zone the test runs.
        start.createdAt = QDateTime(QDate(2025, 3, 5), QTime(14, 7), QTimeZone::systemTimeZone());
        start.modifiedAt = start.createdAt;
        start.audience = Audience{Audience::GroupSize::medium, Audience::MainRole::learners, Audience::AgeGroup::_25to34,
                                  QStringLiteral("Students"), Audience::KnowledgeLevel::basic, QStringLiteral("Curious"),
                                  Audience::MainMotivation::getInspired, QStringLiteral("Dull decks")};
        start.purpose = {PresentationPurpose::sell, PresentationPurpose::motivate};
        open(start);
    }

    // Replaces the editor with one on a fresh document of this presentation.
    void open(const Presentation& presentation)
    {
        // The old model goes first, because it still points to the document that the next line
        // destroys.
        model.reset();
        document = std::make_unique<PresentationDocument>(presentation);
        model = std::make_unique<PresentationViewModel>(presentation, document.get());
    }

    ScopedDefaults defaults;
    Presentation start;
    // Declared before the model, so it is destroyed after it.
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
};

} // namespace ovrin::test
