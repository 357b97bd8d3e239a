// The document's command table: every command it handles with its enable rule.
#include <QDesktopServices>
#include <QUrl>

#include "command_rules.h"
#include "doc_frame.h"
#include "file_prompt.h"
#include "file_types.h"
#include "velloc_doc.h"
#include "velloc_view.h"

namespace velloc {

// Registers every command id with its handler and enable rule. The state lambda builds a fresh
// snapshot each time a rule is asked for, so a rule always sees the document as it is at that
// moment.
void CVellocDoc::BuildCommands() {
    auto state = [this] {
        DocCommandState s;
        s.hasImage = HasImage();
        s.busy = Busy();
        s.imageMode = ImageMode();
        s.zoom = zoom_;
        s.imageExceedsView = ImageExceedsView();
        s.currentTool = tool_;
        s.undoPosition = undo_.Position();
        s.redoAvailable = undo_.CanRedo();
        // With no thumbnail strip, both the first and last flags are true.
        s.stripAtFirst = Strip() ? Strip()->IsFirst() : true;
        s.stripAtLast = Strip() ? Strip()->IsLast() : true;
        s.pageHeight = pageHeight_;
        s.presetArea = frame_ && frame_->PresetArea() != 0;
        // Only the result-bar rule below replaces this false with a real check.
        s.resultPresent = false;
        return s;
    };
    // This adds a command whose rule is DocCommandRule for that id. An id the rule function has no
    // answer for gets a default-constructed CommandState.
    auto add = [this, state](int id, CommandTable::Handler handler) {
        commands_.Add(id, std::move(handler),
                      [id, state] { return DocCommandRule(id, state()).value_or(CommandState{}); });
    };

    add(kCmdToggleView, [this] {
        if (frame_) frame_->SwitchMode();
    });
    // Every integer id from kCmdFlipLeftRight through kCmdThreshold, both ends included, is
    // registered as an image command handled by RunImageCommand.
    for (int id = kCmdFlipLeftRight; id <= kCmdThreshold; ++id)
        add(id, [this, id] { RunImageCommand(id); });
    // The numbers are the angles the rotation dialog opens with.
    add(kCmdRotateAngle, [this] { RotateWithDialog(30.0f); });
    add(kCmdRotate180, [this] { RotateWithDialog(180.0f); });
    add(kCmdResize, [this] { ResizeWithDialog(); });
    for (int id : {int(kCmdCropTool), int(kCmdPolygonTool), int(kCmdRegionTool1), int(kCmdRegionTool2),
                   int(kCmdRegionTool3), int(kCmdRegionTool4), int(kCmdRegionTool5)})
        add(id, [this, id] { ChooseTool(id); });
    // The capture-region tool is set directly through SetTool, unlike the other tools, which go
    // through ChooseTool.
    add(kCmdCaptureRegionTool, [this] { SetTool(kCmdCaptureRegionTool); });
    // The hand tool: when its rule disables it while it is current, the tool becomes 0.
    commands_.Add(
        kCmdHandTool, [this] { ChooseTool(kCmdHandTool); },
        [this, state] {
            // Asking this rule has a side effect: if the rule disables the hand tool while it is
            // current, the tool is cleared. The returned checked state then reads false.
            const CommandState s = DocCommandRule(kCmdHandTool, state()).value_or(CommandState{});
            if (!s.enabled && tool_ == kCmdHandTool) SetTool(0);
            return CommandState{s.enabled, tool_ == kCmdHandTool};
        });
    AddStampAndPrintCommands();
    add(kCmdZoomIn, [this] { ZoomIn(); });
    add(kCmdZoomOut, [this] { ZoomOut(); });
    add(kCmdActualSize, [this] { ActualSize(); });
    add(kCmdUndo, [this] { DoUndo(); });
    add(kCmdRedo, [this] { DoRedo(); });
    add(kCmdPreviousImage, [this] {
        if (ThumbStrip* strip = Strip()) ShowImageFile(strip->PreviousPath(true));
    });
    add(kCmdNextImage, [this] {
        if (ThumbStrip* strip = Strip()) ShowImageFile(strip->NextPath(true));
    });
    add(kCmdFirstImage, [this] {
        if (ThumbStrip* strip = Strip()) strip->GoFirst();
    });
    add(kCmdLastImage, [this] {
        if (ThumbStrip* strip = Strip()) strip->GoLast();
    });
    // The strip's own commands, reachable from the menus whichever view is active.
    auto stripRule = [this] { return CommandState{Strip() && Strip()->Count() > 0 && !Busy(), false}; };
    commands_.Add(
        kCmdDeleteSelected, [this] { Strip()->DeleteKey(); }, stripRule);
    commands_.Add(
        kCmdClearAll, [this] { Strip()->ClearAll(); }, stripRule);
    commands_.Add(
        kCmdRefreshStrip, [this] { Strip()->Refresh(); }, stripRule);
    add(kCmdClearPresetArea, [this] {
        if (frame_) frame_->SetPresetArea(0);
    });
    add(kCmdExternalEditor, [this] { OpenInEditor(); });
    // The result bar: a recognised text is there for the current image (stored, or in the result view).
    commands_.Add(
        kCmdShowResultBar,
        [this] {
            if (frame_) frame_->ShowResultBar();
        },
        [this, state] {
            DocCommandState s = state();
            // A result is present if text is kept under the current path in results_, or if the
            // frame's result view holds text.
            s.resultPresent = (!path_.isEmpty() && results_.Has(path_.toStdU16String())) ||
                              (frame_ && !frame_->ResultText().isEmpty());
            return DocCommandRule(kCmdShowResultBar, s).value_or(CommandState{});
        });
    add(kCmdSendMail, [this] { SendByMail(); });
    // New is registered with no enable rule of its own.
    commands_.Add(kCmdNew, [this] { NewDocument(); });
    // File open through the image file prompt: the open rows of the file-type table, "Supported files"
    // preset.
    add(kCmdFileOpen, [this] {
        QString name;
        // The prompt opens with the "Supported files" type. A false return from the prompt, such
        // as on cancel, opens nothing.
        int type = kTypeSupported;
        if (PromptForFileName(DialogParent(), name, false, type)) OpenDocumentFile(name);
    });
    // Save passes the current path. Save As passes an empty path, which makes DoSave prompt for a
    // name; both replace the document's path on success.
    add(kCmdSave, [this] { DoSave(path_, true); });
    add(kCmdSaveAs, [this] { DoSave(QString(), true); });
    add(kCmdSavePdf, [this] { SaveWithPrompt(kTypePdf); });
    add(kCmdSaveJpeg, [this] { SaveWithPrompt(3); });
}

}  // namespace velloc
