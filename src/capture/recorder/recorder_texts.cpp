/*
 * Chooses the recorder's texts by the prefix of the program file's name, testing the prefixes in a
 * fixed order and falling back to English. Each branch fills the nine fields in their declaration
 * order, so a new field needs a value at the same position in all five lists.
 */
#include "recorder_texts.h"

#include <QFileInfo>

namespace velloc {

RecorderTexts RecorderTexts::ForProgram(const QString& programPath) {
    // Only the file name is tested, so the path's folders never match. startsWith is
    // case-sensitive here, and "enVidrec" gets English only through the fallback.
    const QString name = QFileInfo(programPath).fileName();
    // "cht" is tested before "ch" because every name starting with "cht" also starts with "ch".
    // Swapped, chtVidrec would get the texts of the next branch.
    if (name.startsWith(QLatin1String("cht")))
        return {QStringLiteral("錄影"),
                QStringLiteral("開始錄影"),
                QStringLiteral("停止"),
                QStringLiteral("格式："),
                QStringLiteral("檔案："),
                QStringLiteral("已錄時間："),
                QStringLiteral("無法啟動攝影機。"),
                QStringLiteral("錄影檔案未能完整寫入。"),
                QStringLiteral("攝影機已中斷連線。")};
    if (name.startsWith(QLatin1String("ch")))
        return {QStringLiteral("录像"),
                QStringLiteral("开始录像"),
                QStringLiteral("停止"),
                QStringLiteral("格式："),
                QStringLiteral("文件："),
                QStringLiteral("已录时间："),
                QStringLiteral("无法启动摄像头。"),
                QStringLiteral("录像文件未能完整写入。"),
                QStringLiteral("摄像头已断开。")};
    if (name.startsWith(QLatin1String("pg")))
        return {QStringLiteral("Gravador de vídeo"),
                QStringLiteral("Gravar"),
                QStringLiteral("Parar"),
                QStringLiteral("Formato:"),
                QStringLiteral("Ficheiro:"),
                QStringLiteral("Tempo:"),
                QStringLiteral("Não foi possível iniciar a câmara."),
                QStringLiteral("A gravação não pôde ser concluída."),
                QStringLiteral("A câmara foi desligada.")};
    if (name.startsWith(QLatin1String("jp")))
        return {QStringLiteral("ビデオ録画"),
                QStringLiteral("録画開始"),
                QStringLiteral("停止"),
                QStringLiteral("形式："),
                QStringLiteral("ファイル："),
                QStringLiteral("経過時間："),
                QStringLiteral("カメラを起動できません。"),
                QStringLiteral("録画ファイルを完全に書き込めませんでした。"),
                QStringLiteral("カメラの接続が切れました。")};
    // Any name not matched above, an empty path included, gets these English texts.
    return {QStringLiteral("Video recorder"),
            QStringLiteral("Record"),
            QStringLiteral("Stop"),
            QStringLiteral("Format:"),
            QStringLiteral("File:"),
            QStringLiteral("Elapsed:"),
            QStringLiteral("No camera could be started."),
            QStringLiteral("The recording could not be completed."),
            QStringLiteral("The camera was disconnected.")};
}

}  // namespace velloc
