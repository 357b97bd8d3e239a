// The table side of velloc-cli ocr: the grid found on a page, as JSON.
#include <cmath>
#include <cstdio>

#include "code_page.h"
#include "ocr_table.h"
#include "recognizer.h"
#include "result_layout.h"
#include "table_layout.h"

namespace velloc::cli {
namespace {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

std::string GridJson(Recognizer& recognizer) {
    const KV_Image* image = recognizer.EngineImage();
    BField* fields = recognizer.Results();
    const TableLayoutPtr table = TableLayout(recognizer.Api(), image, fields);
    if (!HasTable(table.get())) return "{\"cols\": [], \"rows\": [], \"cells\": []}\n";

    // The engine straightened the page by turning it clockwise by the angle about its centre; rules are
    // turned back, each at the middle of the table.
    const TableBox box = TableBoxOf(*table);
    const double angle = (fields ? fields->angle : 0.0f) * M_PI / 180.0;
    const double cx = image->width / 2.0, cy = image->height / 2.0;
    const double midX = (box.left + box.right) / 2.0 - cx, midY = (box.top + box.bottom) / 2.0 - cy;
    const auto back = [&](double dx, double dy, bool wantX) {
        const double x = dx * std::cos(angle) + dy * std::sin(angle);
        const double y = -dx * std::sin(angle) + dy * std::cos(angle);
        return static_cast<long>(std::lround(wantX ? x + cx : y + cy));
    };

    // Rule positions as the cells give them: a rule no cell touches keeps the x of the grid line.
    std::vector<int> cols(static_cast<size_t>(table->verticalRules), 0),
        rows(static_cast<size_t>(table->horizontalRules), 0);
    for (int k = 0; k < table->cellCount; ++k) {
        const int16_t* g = table->gridCells[k];
        const int16_t* p = table->pixelCells[k];
        cols[static_cast<size_t>(g[0])] = p[0];
        cols[static_cast<size_t>(g[2])] = p[2];
        rows[static_cast<size_t>(g[1])] = p[1];
        rows[static_cast<size_t>(g[3])] = p[3];
    }
    std::string json = "{\"cols\": [";
    for (size_t i = 0; i < cols.size(); ++i)
        json += (i ? ", " : "") + std::to_string(back(cols[i] - cx, midY, true));
    json += "], \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i)
        json += (i ? ", " : "") + std::to_string(back(midX, rows[i] - cy, false));
    json += "], \"cells\": [";
    const TextLayout layout(box.Width(), recognizer.CodePage());
    for (int k = 0; k < table->cellCount; ++k) {
        const int16_t* g = table->gridCells[k];
        const FieldVector cellFields = CellFields(fields, table->pixelCells[k]);
        std::string text = ToUtf8(NarrowToWide(
            layout.CellString(cellFields, table->pixelCells[k][0]).value_or(""), recognizer.CodePage()));
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
            text.erase(at, 1);
        json += (k ? ", [" : "[") + std::to_string(g[0]) + ", " + std::to_string(g[1]) + ", " +
                std::to_string(g[2]) + ", " + std::to_string(g[3]) + ", " + JsonString(text) + "]";
    }
    return json + "]}\n";
}

}  // namespace velloc::cli
