#pragma once

#include <QWidget>

#include <functional>

namespace ovrin {

class ExportTypeBox;

// The content of the editor's Share popover: the source document box and the PDF and PPTX
// export boxes. It does no work itself: a click on a box runs the editor's action for it
// (the PPTX box, not available yet, runs nothing). Stateless.
class SharePresentationView : public QWidget {
    Q_OBJECT

public:
    SharePresentationView(std::function<void()> ovrnFunction, std::function<void()> pdfFunction,
                          QWidget* parent = nullptr);

    ExportTypeBox* sourceBox() const { return m_source; }
    ExportTypeBox* pdfBox() const { return m_pdf; }
    ExportTypeBox* pptxBox() const { return m_pptx; }

    static constexpr int minimumWidth = 300;
    static constexpr int maximumHeight = 400;

private:
    ExportTypeBox* m_source;
    ExportTypeBox* m_pdf;
    ExportTypeBox* m_pptx;
};

} // namespace ovrin
