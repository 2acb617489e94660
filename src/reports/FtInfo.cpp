/*
 * Turns font codes into fonts for a painter and measures text with them. TFtInfo looks a code up
 * in the shared table, copies the row into its own state and builds a QFont from the row's face,
 * style and points; the painter and the metrics then use that same font. The painter must be set
 * before a selection can reach it. SelectDefaultFont keeps the painter's earlier font until
 * RestoreFont puts it back. Separately, TDrawTextColl holds texts sorted by font code, so drawing
 * them in order needs few font changes.
 */
#include "reports/FtInfo.h"

#include "System/Base/ZolMessages.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

const QString kHelvetica = QStringLiteral("HELVETICA");
const QString kCourier = QStringLiteral("COURIER");
const QString kTimes = QStringLiteral("TIMES ROMAN");
const QString kNarrow = QStringLiteral("Tormelund");

constexpr int kFaceLength = 20;
constexpr int kFtUnitsPerInch = 300;
constexpr int kFtPointsPerInch = 72;

// The table is shared by all font states and lives while one exists.
std::unique_ptr<TFontBag> g_fontBag;
// A plain counter without locking, so font states must not be created or destroyed on several
// threads at once.
int g_ftInfoCount = 0;

struct TFaceMapping
{
    const char* Logical;
    const char* Windows;
    std::uint8_t PitchAndFamily;
};

// Fixed pitch and modern 49, variable pitch and Swiss 34, variable pitch and roman 18.
constexpr TFaceMapping kFaces[] = {
    {"HELVETICA", "Arial", 34},
    {"COURIER", "Courier New", 49},
    {"TIMES ROMAN", "Times New Roman", 18},
    {"Tormelund", "TarveskNarrow", 49},
};

// The maker's narrow printer font does not exist on this system; its metric twin does.
QString DesktopFamily(const QString& windowsFace)
{
    if (windowsFace == QLatin1String("TarveskNarrow"))
        return QStringLiteral("Liberation Sans Narrow");
    return windowsFace;
}

// Integer multiply-divide that rounds halves away from zero, as the device arithmetic does.
int MulDiv(int a, int b, int c)
{
    // The product is formed in 64 bits so that it cannot overflow before the division. For 11
    // points, 11 x 300 = 3300, plus half of 72 is 3336, and 3336 / 72 gives 46.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

std::uint8_t Byte(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

} // namespace

// ---- TFontBag ----

TFontBag::TFontBag()
{
    struct TRow
    {
        std::int16_t Code;
        std::int16_t Style;
        const QString& Face;
        std::uint8_t Points;
    };
    // Find scans from the front, so the rows need no order, but a repeated code would hide its
    // later row.
    const TRow rows[] = {
        {50, 0, kHelvetica, 5},    {60, 0, kHelvetica, 6},    {70, 0, kHelvetica, 7},    {71, 1, kHelvetica, 7},
        {72, 2, kHelvetica, 7},    {80, 0, kHelvetica, 8},    {81, 1, kHelvetica, 8},    {82, 2, kHelvetica, 8},
        {90, 0, kHelvetica, 9},    {91, 1, kHelvetica, 9},    {92, 2, kHelvetica, 9},    {100, 0, kHelvetica, 10},
        {101, 1, kHelvetica, 10},  {102, 2, kHelvetica, 10},  {110, 0, kHelvetica, 11},  {111, 1, kHelvetica, 11},
        {112, 2, kHelvetica, 11},  {120, 0, kHelvetica, 12},  {121, 1, kHelvetica, 12},  {122, 2, kHelvetica, 12},
        {140, 0, kHelvetica, 14},  {141, 1, kHelvetica, 14},  {142, 2, kHelvetica, 14},  {171, 1, kHelvetica, 17},
        {201, 1, kHelvetica, 20},  {261, 1, kHelvetica, 26},  {2100, 0, kCourier, 10},   {2101, 1, kCourier, 10},
        {2120, 0, kCourier, 12},   {2121, 1, kCourier, 12},   {5102, 2, kTimes, 10},     {5110, 0, kTimes, 11},
        {5111, 1, kTimes, 11},     {5120, 0, kTimes, 12},     {5121, 1, kTimes, 12},     {2000, 0, kNarrow, 12},
    };
    for (const TRow& row : rows)
        m_rows.push_back({row.Code, row.Style, row.Face, row.Points});
}

const TFontObj* TFontBag::Find(std::int16_t code)
{
    // Repeated lookups of one code skip the scan. The size test comes first so that the index is
    // never used on an empty table.
    if (m_lastHit < m_rows.size() && m_rows[m_lastHit].Code == code)
        return &m_rows[m_lastHit];
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Code == code) {
            m_lastHit = i;
            return &m_rows[i];
        }
    }
    return nullptr;
}

// ---- fonts ----

QString WindowsFaceOf(const QString& logicalFace, std::uint8_t& pitchAndFamily)
{
    // The name is cut to 20 characters before the case-sensitive comparison, and a face without a
    // mapping is returned in this cut form as variable-pitch Swiss.
    const QString face = logicalFace.left(kFaceLength);
    for (const TFaceMapping& mapping : kFaces) {
        if (face == QLatin1String(mapping.Logical)) {
            pitchAndFamily = mapping.PitchAndFamily;
            return QString::fromLatin1(mapping.Windows);
        }
    }
    pitchAndFamily = 34;
    return face;
}

TLogFont MakeLogFont(std::int16_t style, const QString& face, int height)
{
    TLogFont font;
    font.FaceName = WindowsFaceOf(face, font.PitchAndFamily);
    font.Height = height;
    font.Weight = (style & kFtBold) ? 700 : 400;
    font.Italic = (style & kFtItalic) != 0;
    font.Underline = (style & kFtUnderline) != 0;
    return font;
}

TLogFont MakeLogFontForPoints(std::int16_t style, const QString& face, int points)
{
    // The negative sign marks a character height rather than a cell height: 10 points become -42,
    // 12 points -50.
    return MakeLogFont(style, face, -MulDiv(points, kFtUnitsPerInch, kFtPointsPerInch));
}

QFont CreateLogicalFont(std::int16_t style, const QString& face, int points)
{
    const TLogFont logFont = MakeLogFontForPoints(style, face, points);
    QFont font(DesktopFamily(logFont.FaceName));
    // Pixels are the page units here. A point size would be scaled again by the resolution of the
    // device.
    font.setPixelSize(std::abs(logFont.Height));
    font.setWeight(logFont.Weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(logFont.Italic);
    font.setUnderline(logFont.Underline);
    // The low two bits hold the pitch: 49 gives 1, fixed, while 34 and 18 give 2, variable.
    font.setFixedPitch((logFont.PitchAndFamily & 0x03) == 1);
    font.setStyleHint(logFont.PitchAndFamily == 18 ? QFont::Serif
                      : (logFont.PitchAndFamily & 0x03) == 1 ? QFont::TypeWriter
                                                             : QFont::SansSerif);
    // Widths measured for a page must not depend on the screen's hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// ---- TFtInfo ----

TFtInfo::TFtInfo()
{
    if (g_ftInfoCount++ == 0)
        g_fontBag = std::make_unique<TFontBag>();
}

TFtInfo::~TFtInfo()
{
    // The last state to go frees the table, so row pointers from Find must not be kept beyond it.
    if (--g_ftInfoCount == 0)
        g_fontBag.reset();
}

int TFtInfo::InstanceCount()
{
    return g_ftInfoCount;
}

TFontBag* TFtInfo::FontBag()
{
    return g_fontBag.get();
}

void TFtInfo::MakeCurrent(const TFontObj& row)
{
    m_code = row.Code;
    m_style = row.Style;
    m_face = row.Face;
    m_points = row.Points;
    m_font = CreateLogicalFont(m_style, m_face, m_points);
}

void TFtInfo::SelectFont(std::int16_t code)
{
    // Code 0 keeps a Courier font that is already selected, such as 2121, and otherwise means
    // 2100. The test of m_code is needed because m_face keeps its old value after a failed lookup
    // or RestoreFont.
    if (code == kFtNoFont)
        code = m_face == kCourier && m_code != kFtNoFont ? m_code : kFtCourier10;
    if (code == m_code && !m_reselect)
        return;
    m_reselect = false;
    const TFontObj* row = g_fontBag->Find(code);
    // An unknown code leaves the painter's font alone; LineHeight then answers its default and the
    // other vertical metrics 0.
    if (!row) {
        m_code = kFtNoFont;
        return;
    }
    MakeCurrent(*row);
    if (!m_device) {
        ShowMsg(TZOLMessageKind::Error, 1102, QStringLiteral("TFTInfo.SelectFont: Devicehandle not initialized via SetDevice."));
        return;
    }
    m_device->setFont(m_font);
}

void TFtInfo::SelectDefaultFont()
{
    // The constructor always adds a row for 2100, so the result is not tested for null.
    const TFontObj* row = g_fontBag->Find(kFtCourier10);
    MakeCurrent(*row);
    if (!m_device)
        return;
    // Saved once until RestoreFont; a second call would otherwise overwrite the painter's original
    // font with Courier.
    if (!m_savedFont)
        m_savedFont = std::make_unique<QFont>(m_device->font());
    m_device->setFont(m_font);
}

void TFtInfo::RestoreFont()
{
    if (!m_savedFont)
        return;
    if (m_device)
        m_device->setFont(*m_savedFont);
    // Without this, selecting the same code again would return early and leave the restored font
    // in the painter.
    m_code = kFtNoFont;
    m_savedFont.reset();
}

int TFtInfo::TextWidth(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    // Only the low 16 bits are kept, so the result lies between 0 and 65535.
    return QFontMetrics(m_font).horizontalAdvance(text) & 0xFFFF;
}

// The character height: the text height without its internal leading, which is the em height
// the font was made with.
int TFtInfo::LineHeight() const
{
    if (m_code == kFtNoFont)
        return kFtDefaultLineHeight;
    const QFontMetrics metrics(m_font);
    // QFontMetrics defines height as ascent plus descent, so the subtraction below comes back to
    // the pixel size, for example 50 for a 12-point font.
    const int internalLeading = metrics.ascent() + metrics.descent() - m_font.pixelSize();
    return Byte(metrics.height() - internalLeading);
}

int TFtInfo::Ascent() const
{
    return m_code == kFtNoFont ? 0 : Byte(QFontMetrics(m_font).ascent());
}

int TFtInfo::Descent() const
{
    return m_code == kFtNoFont ? 0 : Byte(QFontMetrics(m_font).descent());
}

int TFtInfo::ExternalLeading() const
{
    return m_code == kFtNoFont ? 0 : Byte(QFontMetrics(m_font).leading());
}

// ---- TDrawTextColl ----

bool TDrawTextColl::Add(TDrawTextItem item)
{
    // Finds the place just after the last item with this code, which keeps equal codes in order of
    // arrival. With codes 2000, 2100, 2100, 5110, a new 2100 goes to index 3.
    auto at = std::upper_bound(m_items.begin(), m_items.end(), item.FontCode,
                               [](std::int16_t code, const TDrawTextItem& other) { return code < other.FontCode; });
    // Equal items can only be in the run of the same code that ends here, so the search goes
    // backwards and stops at the first other code.
    for (auto it = at; it != m_items.begin();) {
        --it;
        if (it->FontCode != item.FontCode)
            break;
        if (*it == item)
            return false;
    }
    m_items.insert(at, std::move(item));
    return true;
}
