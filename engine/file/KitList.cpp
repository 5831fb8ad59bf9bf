/*
 * Reads and writes kit-list lines and loads a whole kit from one. splitKitList cuts the file's
 * text into comma-separated fields per line. LoadKitParameter takes each line's slot number with
 * kitIntValue and writes the slot's note, level and pan into the shared kit arrays while holding
 * KitLockGuard. It then loads the named instrument file into that slot and counts any failure in
 * the report. Only after every line does it set the window title, post the two notifications and
 * raise alerts.
 */
#include "engine/file/KitList.h"

#include "engine/file/InstParamFile.h"
#include "engine/file/SafeFileWrite.h"
#include "engine/file/TextConversion.h"
#include "engine/file/TextLines.h"
#include "engine/model/KitGlobals.h"
#include "engine/synth/KitLock.h"
#include "platform/api/Dialogs.h"
#include "platform/api/NotificationCenter.h"
#include "platform/api/PanelFolders.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace korvo::file {

namespace {

// A kit list names at most a few dozen files; anything this large is not one.
constexpr std::size_t kMaxKitListBytes = 64u * 1024u * 1024u;

// Exactly the six characters std::isspace accepts in the C locale, tested directly so that the
// process locale cannot change which bytes are skipped.
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// The range checks come before the cast because converting a double outside int's range is
// undefined: 3.0e10 or +infinity gives INT_MAX, while -2.7 truncates to -2.
int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

double limitToUnit(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// "0", "abc" and "128" all give nothing; " 60x" gives 60.
std::optional<int> kitNoteValue(const std::string& field)
{
    const int value = kitIntValue(field);
    if (value < 1 || value > 127)
        return std::nullopt;
    return value;
}

int kitIntValue(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && isWhite(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        // Accumulation stops once past INT_MAX + 1, so value stays below about 2.2e10 however many
        // digits follow, and the extra digits are still consumed; the + 1 lets "-2147483648" reach
        // INT_MIN exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (field[i] - '0');
    }
    if (negative)
        value = -value;
    // "99999999999" saturates to INT_MAX and "-99999999999" to INT_MIN.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float kitFloatValue(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && isWhite(field[i]))
        ++i;
    // A cleaned copy of the number is built so that the stream sees only a sign, digits, a point
    // and an exponent, never trailing text.
    std::string number;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        number += field[i++];
    // Digits on either side of the point count, so "." or "-" alone give 0 while ".5" gives 0.5.
    bool digits = false;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, digits = true)
        number += field[i];
    if (i < field.size() && field[i] == '.') {
        number += field[i++];
        for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, digits = true)
            number += field[i];
    }
    if (!digits)
        return 0.0f;
    // "5." becomes "5.0" before an exponent can be appended.
    if (number.back() == '.')
        number += '0';
    // An exponent counts only with at least one digit: "5e" reads as 5.
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < field.size() && (field[j] == '+' || field[j] == '-'))
            exponent += field[j++];
        bool expDigits = false;
        for (; j < field.size() && field[j] >= '0' && field[j] <= '9'; ++j, expDigits = true)
            exponent += field[j];
        if (expDigits)
            number += exponent;
    }
    std::istringstream in(number);
    // The classic locale keeps '.' as the decimal point whatever the process locale is.
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value; // out of range gives the largest magnitude
    // Saturate rather than leave the float range: a level or pan must stay finite.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::string makeKitListLine(int slotNumber, const std::string& fileName, int note, double level,
                            double pan)
{
    const int levelField = truncToInt(level * 127.0);
    // Inverse of the loader's division: pan 0.25 gives 32, pan 0.5 gives 64, pan 1.0 gives 127;
    // level 1.0 gives 127.
    const int panField = truncToInt(pan <= 0.5 ? pan * 128.0 : pan * 127.0);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ",%d,%d,%d\r\n", note, levelField, panField);
    return std::to_string(slotNumber) + "," + fileName + ".prm" + numbers;
}

bool isKitListFileName(const std::string& fileName)
{
    return fileName.find_first_of(",\r\n\"") == std::string::npos;
}

std::vector<KitListLine> splitKitList(const std::string& text)
{
    std::vector<KitListLine> lines;
    if (!isValidUtf8(text))
        return lines;
    forEachKitListLine(text, ZeroByte::isText, [&](std::string_view lineText) {
        KitListLine line;
        std::size_t fieldStart = 0;
        for (;;) {
            const std::size_t comma = lineText.find(',', fieldStart);
            // On the last field comma is npos, so the length is huge and substr takes the rest of
            // the line; "1,a.prm," therefore has an empty third field, and an empty line has one
            // empty field.
            line.fields.emplace_back(lineText.substr(fieldStart, comma - fieldStart));
            if (comma == std::string_view::npos)
                break;
            fieldStart = comma + 1;
        }
        lines.push_back(std::move(line));
    });
    return lines;
}

bool LoadKitParameter(const std::string& path, KitLoadReport* report)
{
    KitLoadReport ignored;
    // Without a report, a local absorbs the counts, so the body never tests for null.
    KitLoadReport& r = report != nullptr ? *report : ignored;
    // Reset so that a reused report does not carry counts from an earlier load.
    r = KitLoadReport();
    std::string text;
    std::vector<KitListLine> lines;
    r.listRead = readWholeFile(path, kMaxKitListBytes, text);
    // A failed read leaves lines empty, and the no-usable-line alert below reports it.
    if (r.listRead)
        lines = splitKitList(text);
    const std::string folder = parentFolder(path);

    for (const KitListLine& line : lines) {
        const std::vector<std::string>& f = line.fields;
        if (f.size() < 2)
            continue;
        const int slotNumber = kitIntValue(f[0]);
        if (slotNumber < 1 || slotNumber > 16)
            continue;
        // Slots are numbered 1 to 16 in the file but indexed from 0 in the kit arrays.
        const int s = slotNumber - 1;
        ++r.linesUsed;
        {
            KitLockGuard guard;
            // The field count decides which values come from the line; two fields, or more than
            // five, leave the slot's note, level and pan as they were.
            switch (f.size()) {
            case 3:
                gNoteNo[s] = kitIntValue(f[2]);
                gInstLevel[s] = 1.0;
                gInstPan[s] = 0.5;
                break;
            case 4:
                gNoteNo[s] = kitIntValue(f[2]);
                gInstLevel[s] = limitToUnit(static_cast<double>(kitFloatValue(f[3])) / 127.0);
                gInstPan[s] = 0.5;
                break;
            case 5:
                gNoteNo[s] = kitIntValue(f[2]);
                gInstLevel[s] = limitToUnit(static_cast<double>(kitFloatValue(f[3])) / 127.0);
                // Above 64 divides by 127, otherwise by 128, matching makeKitListLine: 64 gives
                // 0.5 and 127 gives 1.0.
                gInstPan[s] = limitToUnit(kitIntValue(f[4]) > 64
                                              ? static_cast<double>(kitFloatValue(f[4])) / 127.0
                                              : static_cast<double>(kitFloatValue(f[4])) / 128.0);
                break;
            default:
                break; // note, level and pan stay
            }
        }
        const std::string instrument = appendPathComponent(folder, f[1]);
        switch (loadInstParamFile(instrument, s)) {
        case InstLoadResult::loaded:
            break;
        case InstLoadResult::notFound:
            ++r.instrumentsNotFound;
            r.missingInstruments.push_back(instrument);
            break;
        case InstLoadResult::readError:
            ++r.instrumentReadErrors;
            r.unreadInstruments.push_back(instrument);
            break;
        }
    }

    // linesUsed counts lines with a valid slot even when their instrument file failed, so only a
    // list with no such line is refused.
    if (r.linesUsed == 0) {
        AlertRequest alert;
        alert.messageText = path + " could not be read as a kit list";
        alert.informativeText = "No line of it names a slot 1 to 16 and an instrument file; "
                                "nothing was loaded.";
        dialogs().runAlert(alert);
        return true;
    }
    // The title is the list's file name without its folder or extension.
    g_WindowTitile = cnvNSStringToWstring(fileStem(path));
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.postNotification("PrmUpdate", nullptr);
    centre.postNotification("PartUpdate", nullptr);
    if (!r.unreadInstruments.empty()) {
        AlertRequest alert;
        alert.messageText = "Instrument files of " + path + " could not be read whole";
        for (const std::string& instrument : r.unreadInstruments)
            alert.informativeText += instrument + "\n";
        alert.informativeText += instParamReadErrorAdvice();
        dialogs().runAlert(alert);
    }
    return true;
}

} // namespace korvo::file

bool LoadKitParameter()
{
    korvo::OpenPanelRequest request;
    request.fileTypes = {"allprm"};
    request.message = "Parameters File(*.allprm)";
    const std::optional<std::string> chosen =
        korvo::runOpenPanelFor(korvo::PanelFileKind::kit, request);
    // False only on cancel; otherwise this returns the loader's result, which is always true.
    if (!chosen)
        return false;
    return korvo::file::LoadKitParameter(*chosen);
}
