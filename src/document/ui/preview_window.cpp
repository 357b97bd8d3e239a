/*
 * Print preview dialog around QPrintPreviewWidget, drawing the prepared image on the kept printer
 * with DrawPrintPage in the scaling mode that hooks.mode reports. Toolbar buttons either pass a
 * command to the owner through commandSent or change the printer's orientation. Each change ends
 * in Refresh, which sets the button checks again and redraws. The dialog deletes itself on close,
 * while printer_ is only a reference, so the printer must outlive it.
 */
#include "preview_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

#include "print_geometry.h"
#include "print_page.h"
#include "resource_set.h"
#include "velloc_app.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

constexpr int kToolbarTemplate = 152;

}  // namespace

CPreviewView2::CPreviewView2(QWidget* parent, QPrinter& printer, QImage printable, Hooks hooks)
    : QDialog(parent), printer_(printer), printable_(std::move(printable)), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("previewView2"));
    setWindowTitle(tr("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The landscape/portrait state starts from the printer's current page layout.
    landscape_ = printer_.pageLayout().orientation() == QPageLayout::Landscape;

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("dlg%1").arg(kToolbarTemplate));
    auto* row = new QHBoxLayout(bar);
    row->addWidget(Button(kCmdPrint, tr("Print..."), [this] {
        // The hook is copied before close, so sending does not rely on the members of a dialog
        // that is closing and set to delete itself.
        const auto send = hooks_.commandSent;
        close();
        if (send) send(kCmdPrint);
    }));
    auto* scaling = new QLabel(tr("Scaling:"), bar);
    scaling->setObjectName(QStringLiteral("c11046"));
    row->addWidget(scaling);
    fit_ = Button(kCmdPrintScaling94, tr("Fit to Page"), [this] {
        // Refresh reads hooks_.mode again after the command, so the checks and the drawing follow
        // whatever mode the owner now reports.
        if (hooks_.commandSent) hooks_.commandSent(kCmdPrintScaling94);
        Refresh();
    });
    at96_ = Button(kCmdPrintScaling96, tr("96 dpi"), [this] {
        if (hooks_.commandSent) hooks_.commandSent(kCmdPrintScaling96);
        Refresh();
    });
    portrait_ = Button(kCmdPreviewPortrait, tr("Portrait"), [this] { SetLandscape(false); });
    landscapeButton_ = Button(kCmdPreviewLandscape, tr("Landscape"), [this] { SetLandscape(true); });
    // The four buttons are checkable; Refresh keeps exactly one of each pair checked.
    for (QToolButton* b : {fit_, at96_, portrait_, landscapeButton_}) {
        b->setCheckable(true);
        row->addWidget(b);
    }
    row->addStretch();
    row->addWidget(Button(kCmdPrintPreview, tr("Close"), [this] { close(); }));
    // The toolbar widget is named "dlg152", so the language texts of template 152 reach its
    // buttons.
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(kToolbarTemplate, bar);

    preview_ = new QPrintPreviewWidget(&printer_, this);
    preview_->setObjectName(QStringLiteral("previewPages"));
    // paintRequested fires on each updatePreview, so every Refresh draws the pages again.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &CPreviewView2::PaintPages);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(preview_, 1);
    resize(1024, 720);
    Refresh();
}

QToolButton* CPreviewView2::Button(int id, const QString& text, std::function<void()> action) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("c%1").arg(id));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, std::move(action));
    return b;
}

void CPreviewView2::SetLandscape(bool landscape) {
    // The orientation is set on the kept printer itself, so a print started afterwards uses it
    // too.
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    landscape_ = landscape;
    Refresh();
}

void CPreviewView2::Refresh() {
    const int mode = hooks_.mode ? hooks_.mode() : kPrintFitToPage;
    // Any mode other than kPrintAt96Dpi shows as fit to page.
    fit_->setChecked(mode != kPrintAt96Dpi);
    at96_->setChecked(mode == kPrintAt96Dpi);
    portrait_->setChecked(!landscape_);
    landscapeButton_->setChecked(landscape_);
    preview_->setOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    preview_->updatePreview();
    // Fitting after the update keeps the whole page in view after an orientation change.
    preview_->fitInView();
}

void CPreviewView2::PaintPages(QPrinter* printer) {
    QPainter painter(printer);
    // With no mode hook, the page is drawn fit to page.
    DrawPrintPage(painter, PrintDeviceOf(*printer), printable_,
                  hooks_.mode ? hooks_.mode() : kPrintFitToPage);
}

}  // namespace velloc
