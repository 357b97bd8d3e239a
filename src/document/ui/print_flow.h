#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

#include "print_setup.h"
#include "raster_image.h"

class QPrinter;
class QProgressDialog;
class QTimer;
class QWidget;

namespace velloc {

// A copy of a printer's settings (printer name or output file, page layout, resolution, colour, copies,
// duplex) that a worker can print on while the kept printer stays with the UI thread.
std::unique_ptr<QPrinter> ClonePrinter(const QPrinter& printer);

// One print run: the image's printable copy is made and drawn onto a copy of the printer on a worker
// thread while a window-modal progress dialog shows how far it got; its Cancel stops the run before the
// page is started (nothing is printed) or, while the copy is made, between rows. On an error the
// printing error (kMsgPrintFailed) is shown. The job deletes itself when done.
class PrintJob : public QObject {
    Q_OBJECT
  public:
    enum class Outcome { Printed, Cancelled, Failed };
    // Starts at once; `image` is copied.
    static PrintJob* Start(QWidget* parent, const QPrinter& printer, const RasterImage& image, int mode);
    // True while any print job runs (the print commands wait for it).
    static bool Running();

  signals:
    void Finished(Outcome outcome);

  private:
    PrintJob(QWidget* parent, const QPrinter& printer, const RasterImage& image, int mode);
    void Done();

    struct Work;
    std::shared_ptr<Work> work_;
    QFutureWatcher<Outcome> watcher_;
    QPointer<QProgressDialog> progress_;
    QTimer* timer_;
};

}  // namespace velloc
