// The GPS dialog's receiving side (see gpssession.h).
#include "gps/gpssession.h"

#include "gps/nmea/nmea.h"
#include "helpers/numbers.h"
#include "helpers/tokens.h"
#include "platform/zelkor/geodesic_inverse.h"
#include "platform/zelkor/zelkor.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <sys/stat.h>

namespace vdm {
namespace {

// Sentence watcher and interval tick: they outlive the dialog, as the receiver's stream does.
int gMatcher = 0;
// Set by the interval timer and used up at the end of the next RMC sentence or simulation step.
// The timer itself evaluates nothing, so a tick in mid-sentence waits until the sentence is
// complete.
bool gTick = false;

constexpr int kTextInterval = 8, kTextNotOpen = 10, kTextGpsClosed = 11, kTextGpsLinked = 12, kTextInterval13 = 13,
              kTextNoPosition = 15, kTextFileCannotOpen = 19, kTextProtocolFile = 24, kTextFileOpen = 26,
              kTextFileNotOpen = 27, kTextFileIsOpen = 29, kTextFileClosed = 30, kTextFileChosen = 31,
              kTextNoFileName = 32, kTextRealTime = 39;
// Point numbers run from 1 to 65533; the step that would give 65534 gives 1 again.
constexpr unsigned kPointNumberWrap = 65534;
constexpr int kSimulationSystemNmea = 32, kSimulationSystemDegrees = 6, kSimulationRef = 10;
constexpr double kKnotMetresPerSecond = 0.51444;

std::string fixed(double value, int decimals) { return fixedDecimals(value, decimals); }

// Zeros in front up to `width` characters, after a minus sign if there is one.
std::string zeroPadded(double value, int width, int decimals) {
    std::string text = fixed(value, decimals);
    const std::size_t digitsAt = text.starts_with('-') ? 1 : 0;
    // -3.5 with width 6 and one decimal gives "-003.5". A text already wider than `width` is left
    // as it is, never cut.
    if (text.size() < static_cast<std::size_t>(width)) text.insert(digitsAt, width - text.size(), '0');
    return text;
}

bool upper(char c) { return c >= 'A' && c <= 'Z'; }

// An RMC sentence of any talker somewhere in the text.
bool holdsRmc(const std::string& text) {
    // sentenceType looks only at the start of its text, so each "$" is tried as a start. Neither
    // the checksum nor the line end matters here.
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1))
        if (nmea::sentenceType(std::string_view(text).substr(at)) == "RMC") return true;
    return false;
}

// The seconds of the interval field: its whole text is a whole number of seconds; a text that
// holds none ("12ab", "1.5"), or no positive number, gives 0: no interval.
unsigned intervalSeconds(const std::string& text) {
    // The upper bound is applied before the cast; a larger number would otherwise wrap round to
    // some short interval.
    const long long seconds = wholeTextNumber(text).value_or(0);
    return seconds <= 0 ? 0u
                        : static_cast<unsigned>(std::min<long long>(seconds, std::numeric_limits<unsigned>::max()));
}

// Keeps a value of the receiver's notation (degrees x 100 + minutes) with minutes in [0, 60).
double carryMinutes(double value) {
    // Degrees are the hundreds: 4760.005 splits into 47 and 60.005, and the carry makes it
    // 4800.005.
    double degrees = std::floor(value / 100.0);
    double minutes = value - degrees * 100.0;
    if (minutes >= 60.0) {
        degrees += 1.0;
        minutes -= 60.0;
    } else if (minutes < 0.0) {
        degrees -= 1.0;
        minutes += 60.0;
    }
    return degrees * 100.0 + minutes;
}

}  // namespace

// Calls `random` four times, in the order longitude, latitude, altitude, satellites. Another order
// gives another track for the same numbers.
std::string simulateStep(SimulationTrack& track, const std::string& hhmmss, const std::string& ddmmyy,
                         const std::function<double()>& random) {
    // The position before the move is kept because speed and course are worked out from the leg
    // between the two.
    const double previousLongitude = track.longitude;
    const double previousLatitude = track.latitude;
    // In minutes, longitude swings with the sine by at most about 0.02 a step. Latitude gains at
    // least 0.005 even when the sine is -1, so the track winds northwards.
    track.longitude += 2.0 * (0.01 * std::sin(track.phase) + 0.00075 * random());
    track.latitude += 0.005 * std::sin(track.phase) + 0.01 + 0.00075 * random();
    // A full swing takes about 251 steps, some 314 seconds at 1.25 seconds a step. Taking off a
    // whole turn keeps the phase small without a jump in the sine.
    track.phase =
        track.phase > 2.0 * std::numbers::pi ? track.phase - 2.0 * std::numbers::pi + 0.025 : track.phase + 0.025;
    // The track runs north for ever: carry the minutes into the degrees, and start again at the
    // first position before the pole, so every sentence carries a valid position.
    track.longitude = carryMinutes(track.longitude);
    track.latitude = carryMinutes(track.latitude);
    // Only the latitude goes back, to 4000.0; longitude and phase carry on from where they are.
    if (track.latitude >= 8900.0) track.latitude = SimulationTrack{}.latitude;
    if (track.longitude >= 18000.0) track.longitude -= 18000.0;

    // Lies between -2.0 and 8.0 metres; 3.0 is written "03.0".
    const std::string altitude = zeroPadded(3.0 + 10.0 * (random() - 0.5), 4, 1);
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, distance = 0, azimuth = 0, backAzimuth = 0;
    // Both ends of the leg go from the receiver's notation to degrees first, since degrees x 100 +
    // minutes is not a linear angle. A failed first conversion skips the second.
    const bool converted = ::coordtrans4(previousLongitude, previousLatitude, kSimulationSystemNmea, kSimulationRef,
                                         lon1, lat1, kSimulationSystemDegrees, kSimulationRef, 0) &&
                           ::coordtrans4(track.longitude, track.latitude, kSimulationSystemNmea, kSimulationRef, lon2,
                                         lat2, kSimulationSystemDegrees, kSimulationRef, 0);
    // If a conversion or the geodesic fails, the sentences are still built, with speed and course
    // 0.
    if (!converted || !vincentyinverse(lon1, lat1, lon2, lat2, distance, azimuth, backAzimuth, kSimulationRef)) {
        distance = 0.0;
        azimuth = 0.0;
    }
    // Metres per period to knots, as the RMC speed field has it: 18.52 m in 1.25 s is 14.816 m/s,
    // about 28.8 knots.
    const std::string speed = fixed(distance / GpsSession::kSimulationPeriodS / kKnotMetresPerSecond, 6);
    const std::string satellites = zeroPadded(4.0 + 3.0 * random(), 2, 0);

    // Time and position in this sentence are fixed; only satellites and altitude change. The
    // moving position comes from the RMC sentence, which must therefore stand after this one:
    // CALCULATE reads from the end and takes the position from the first valid sentence it meets.
    const std::string gga =
        "GPGGA,191410,4735.5634,N,00739.3538,E,1," + satellites + ",4.4," + altitude + ",M,48.0,M,?,?";
    // Latitude has two degree digits and longitude three, hence widths 9 and 10: 1000.0 becomes
    // "01000.0000". The letters N and E are fixed, so the sign is not expressed here.
    const std::string rmc = "GPRMC," + hhmmss + ".000,A," + zeroPadded(track.latitude, 9, 4) + ",N," +
                            zeroPadded(track.longitude, 10, 4) + ",E," + speed + "," + fixed(azimuth, 2) + "," +
                            ddmmyy + ",0.4,E,A";
    // The checksum covers the text between "$" and "*". The CR is needed too: CALCULATE drops a
    // last line that has none.
    return "$" + gga + "*" + nmea::CHECKSUM(gga) + "\r\n" + "$" + rmc + "*" + nmea::CHECKSUM(rmc) + "\r\n";
}

// Created on the first call and shared by all sessions, so a new dialog goes on from the last
// simulated position.
SimulationTrack& GpsSession::simulationTrack() {
    static SimulationTrack track;
    return track;
}

GpsSession::GpsSession(ReceiverLink& link, GpsDialogHost& host, QObject* parent)
    : QObject(parent), link_(link), host_(host) {
    // The sink holds a bare `this`, so it must be taken back before the session goes; the
    // destructor does that.
    link_.setAcceptedSink([this](char c) { accepted(c); });
    connect(&interval_, &QTimer::timeout, this, [] { gTick = true; });
    connect(&simulation_, &QTimer::timeout, this, [this] {
        if (!simulating_) return;
        SIMULATE();
        // Simulated text goes straight into the buffer, past the watcher. A receiver sentence half
        // matched before is forgotten, so that it cannot be completed by later characters.
        gMatcher = 0;
    });
}

// The link lives on after the session: without the first call it would call into a destroyed
// object, and without the second the drop setting made for the simulation would remain.
GpsSession::~GpsSession() {
    link_.setAcceptedSink({});
    link_.setDropReceived(false);
}

// State 1 follows a "$", states 1 and 2 take the two talker letters, 3 to 5 expect R, M, C, and 6
// waits for the line feed. "$GPRMC" thus leads 1, 2, 3, 4, 5, 6. A "$" starts again from any
// state; a wrong letter falls back to 0.
void GpsSession::accepted(char c) {
    if (c == '$') {
        gMatcher = 1;
        return;
    }
    static constexpr char kRmc[] = {'R', 'M', 'C'};
    if (gMatcher == 1 || gMatcher == 2) {
        gMatcher = upper(c) ? gMatcher + 1 : 0;
    } else if (gMatcher >= 3 && gMatcher <= 5) {
        gMatcher = c == kRmc[gMatcher - 3] ? gMatcher + 1 : 0;
    } else if (gMatcher == 6 && c == '\n') {
        // RMC is the sentence that starts an evaluation, because CALCULATE finds no data in a
        // buffer without one. The tick is cleared first, so one that comes during the evaluation
        // counts for the next sentence.
        if (gTick || realTime_ || pending_) {
            gTick = false;
            TRIGGER();
        }
        gMatcher = 0;
    }
}

bool GpsSession::receiving() const { return link_.isOpen() || simulating_; }

void GpsSession::TRIGGER() {
    // The interval field is read anew at each trigger, so a text without a positive number ends
    // the triggering here, as does the loss of the receiver.
    if (!receiving() || intervalSeconds(host_.intervalText()) == 0) {
        BUTTRIGGSTOP();
        return;
    }
    if (triggering_ || pending_) CALCULATE();
    // One request gives one evaluation, even if that finds no position.
    pending_ = false;
}

// Measures nothing itself: it leaves a request that the next complete RMC sentence or simulation
// step fulfils through TRIGGER.
void GpsSession::BUTMESSEN() {
    if (!receiving()) {
        host_.errorMessage(kTextNotOpen);
        return;
    }
    errorSound_ = false;
    pending_ = true;
}

void GpsSession::BUTTRIGGSTART() {
    if (triggering_) {
        interval_.stop();
        triggering_ = false;
    }
    if (!receiving()) {
        host_.errorMessage(kTextNotOpen);
        return;
    }
    const unsigned seconds = intervalSeconds(host_.intervalText());
    if (host_.checks().realTime) {
        // Real time needs no timer: `realTime_` lets each RMC sentence through to TRIGGER.
        triggering_ = realTime_ = true;
        host_.showGpsState(kTextRealTime);
    } else if (seconds > 0) {
        // The limit keeps the milliseconds inside an int: 2000000 s is 2000000000 ms, below
        // 2147483647. A longer interval runs as 2000000 s.
        interval_.start(static_cast<int>(std::min<unsigned>(seconds, 2000000u)) * 1000);
        triggering_ = true;
        // CALCULATE counts up before it uses the number, so the first point of the series is 1.
        pointNumber_ = 0;
        errorSound_ = false;
        // The simulation has evaluated what it sent: its next position is the first measurement.
        if (link_.isOpen())
            TRIGGER();
        else
            gTick = true;
        host_.showGpsState(kTextInterval13);
    } else {
        host_.errorMessage(kTextInterval);
    }
}

void GpsSession::changeInterval(unsigned seconds) {
    // An interval of 0 leaves the running one in force; it does not stop the triggering.
    if (!triggering_ || seconds == 0) return;
    interval_.start(static_cast<int>(std::min<unsigned>(seconds, 2000000u)) * 1000);
}

// May be called when nothing is running: it then only resets the flags and shows the link state. A
// pending single measurement is not cancelled here.
void GpsSession::BUTTRIGGSTOP() {
    if (triggering_) {
        interval_.stop();
        triggering_ = false;
    }
    realTime_ = errorSound_ = false;
    host_.showGpsState(link_.isOpen() ? kTextGpsLinked : kTextGpsClosed);
}

// Builds one point from the buffered sentences, read from the newest back. Each wanted value comes
// from the newest valid sentence that has it, so the parts of a point may stem from different
// sentences. Then it shows, plots and records the point.
void GpsSession::CALCULATE() {
    // The evaluation runs on the GUI thread only; a transformation that processes events must
    // not start a second one over the same buffer.
    if (calculating_) return;
    // Cleared only at the very end. A return added in between must clear it too, or no later
    // evaluation would run.
    calculating_ = true;
    // One copy serves the whole evaluation, so that search, display and record agree on what was
    // asked for.
    const GpsChecks checks = host_.checks();
    const bool wantPosition = checks.longitude || checks.latitude || checks.transformed;
    const bool wantSpeed = checks.speed || checks.direction;
    // "need" means still looked for, "have" means found. A value no longer needed but not found
    // was never asked for.
    bool needPosition = wantPosition, needEllipsoidal = checks.ellipsoidalHeight, needNormal = checks.normalHeight,
         needSpeed = wantSpeed, needTime = checks.time, needSatellites = checks.satellites;
    bool havePosition = false, haveEllipsoidal = false, haveNormal = false, haveSpeed = false, haveTime = false,
         haveSatellites = false;
    double longitude = 0, latitude = 0, ellipsoidal = 0, normal = 0, speed = 0, direction = 0, time = 0;
    short satellites = 0;
    std::string lastSentence;
    // Starts equal to kWrongFields, so an evaluation that reads no sentence shows no satellite
    // text.
    int lastResult = 0;

    std::string& buffer = link_.buffer();
    std::vector<std::string> lines;
    if (holdsRmc(buffer)) {
        const std::size_t first = buffer.find_first_not_of(' ');
        if (first != std::string::npos)
            lines = FASTTOKENWHITEARRAY3(std::string_view(buffer).substr(first), "\n", buffer.size());
        // The newest sentences count: older lines beyond the limit are the ones left out.
        if (lines.size() > static_cast<std::size_t>(kMaxLines)) lines.erase(lines.begin(), lines.end() - kMaxLines);
    }
    // The lines are copies by now. Blanking the buffer in every case, also without an RMC
    // sentence, keeps a sentence from being measured twice.
    buffer.assign(ReceiverLink::kBufferLength, ' ');
    // A first line without "$" is the tail of a sentence whose start is gone, and a last line
    // without CR is still arriving; neither can be evaluated.
    if (!lines.empty() && lines.front().find('$') == std::string::npos) lines.erase(lines.begin());
    if (!lines.empty() && lines.back().find('\r') == std::string::npos) lines.pop_back();
    bool noData = lines.empty();

    const auto stillWanted = [&] {
        return needPosition || needEllipsoidal || needNormal || needSpeed || needTime || needSatellites;
    };
    for (auto line = lines.rbegin(); !noData && line != lines.rend() && stillWanted(); ++line) {
        // A "$" inside a line starts the sentence again (a receiver that restarted mid-sentence),
        // as it does for the sentence watcher: the sentence is what follows the last one.
        const std::size_t restart = line->rfind('$');
        // "$GPGGA,12$GPRMC,..." becomes "$GPRMC,...". This must come before the type is taken,
        // since `type` points into the line's own text.
        if (restart != std::string::npos && restart > 0) line->erase(0, restart);
        const std::string_view type = nmea::sentenceType(*line);
        // A sentence is read only while it can still supply something: heights and satellites come
        // from GGA alone, speed and direction from RMC alone.
        const bool rmc = type == "RMC" && (needPosition || needTime || needSpeed);
        const bool gga = type == "GGA" && (needPosition || needEllipsoidal || needNormal || needTime || needSatellites);
        if (!rmc && !gga) continue;
        if (!nmea::checksumValid(*line)) {
            // Counts just the sentences that were still needed; older ones, passed over once
            // everything is found, are not checked.
            ++badChecksums_;
            continue;
        }
        std::string_view sentence(*line);
        sentence.remove_suffix(1);
        // Noted before the fields are read, so that the dialog can show a sentence even when it
        // holds no fix.
        lastSentence = std::string(sentence);
        double lon = 0, lat = 0, t = 0;
        if (rmc) {
            double s = 0, d = 0;
            lastResult = nmea::LESERMC(sentence, lon, lat, t, s, d);
            if (lastResult != nmea::kValid) continue;
            if (needSpeed) {
                speed = s;
                // Without movement a course has no meaning, so 0 replaces whatever the receiver
                // sent.
                direction = s == 0.0 ? 0.0 : d;
                needSpeed = false;
                haveSpeed = true;
            }
        } else {
            double e = 0, n = 0;
            short count = satellites;
            lastResult = nmea::LESEGGA(sentence, lon, lat, e, n, t, count);
            if (lastResult == nmea::kWrongFields) continue;
            // Without a fix the count is noted, but `haveSatellites` stays false: the display
            // shows "--" and an older sentence with a fix may still supply the count.
            if (needSatellites) satellites = count;
            if (lastResult != nmea::kValid) continue;
            if (needEllipsoidal) ellipsoidal = e, needEllipsoidal = false, haveEllipsoidal = true;
            if (needNormal) normal = n, needNormal = false, haveNormal = true;
            if (needSatellites) needSatellites = false, haveSatellites = true;
        }
        if (needPosition) longitude = lon, latitude = lat, needPosition = false, havePosition = true;
        if (needTime) time = t, needTime = false, haveTime = true;
    }

    if (checks.longitude && !havePosition) {
        host_.errorMessage(kTextNoPosition);
        // While triggering, the sound comes once for a run of failures and again only after a
        // success in between; the message comes each time. A single measurement sounds at each
        // failure.
        if (!(triggering_ && errorSound_)) host_.sound("SystemHand");
        if (triggering_) errorSound_ = true;
        // Also discards values already found, such as the time, so no point is counted, plotted or
        // recorded.
        noData = true;
    } else {
        errorSound_ = false;
    }
    const bool data = !noData;
    if (data) {
        if (++pointNumber_ >= kPointNumberWrap) pointNumber_ = 1;
        // Kept as a member, so an evaluation without data goes on showing the last point's number.
        pointText_ = checks.pointNumber ? std::to_string(pointNumber_) : std::string();
    }

    GpsDisplay show;
    show.pointNumber = pointText_;
    if (checks.latitude && data) show.longitude = fixed(longitude, 4), show.latitude = fixed(latitude, 4);
    // Dashes mean that the value was asked for but found in no sentence; an empty text means that
    // it was not asked for or that there is no data.
    if (checks.ellipsoidalHeight && data) show.ellipsoidalHeight = haveEllipsoidal ? fixed(ellipsoidal, 2) : "--------";
    if (checks.normalHeight && data) show.normalHeight = haveNormal ? fixed(normal, 2) : "--------";
    if (checks.speed && data) {
        show.speed = haveSpeed ? fixed(speed, 4) : "---------";
        show.direction = haveSpeed ? fixed(direction, 4) : "---------";
    }
    if (checks.time && data) show.time = haveTime ? fixed(time, 4) : "-----------";
    if (checks.satellites && (lastResult == nmea::kNoFix || lastResult == nmea::kValid))
        show.satellites = haveSatellites ? std::to_string(satellites) : "--";
    // While triggering without data, the line alternates: the first failure shows the last
    // sentence, the second the "no position" text, the third a sentence again. Without triggering,
    // the text appears at once.
    if (data) {
        show.sentence = lastSentence;
        withoutPosition_ = false;
    } else if (!triggering_ || withoutPosition_) {
        show.sentenceText = kTextNoPosition;
        withoutPosition_ = false;
    } else {
        show.sentence = lastSentence;
        withoutPosition_ = true;
    }

    std::string east, north, height;
    if (transforming_ && checks.transformed) {
        if (data && havePosition) {
            // Without an ellipsoidal height the transformation gets height 0.
            host_.transform(longitude, latitude, haveEllipsoidal ? ellipsoidal : 0.0, east, north, height);
            show.east = east;
            show.north = north;
            if (checks.ellipsoidalHeight && host_.threeDMode()) show.height = height;
        } else {
            // These blanks go only to the track record, which is also written for data without a
            // position; the display fields stay empty.
            east = north = std::string(17, ' ');
        }
    }
    host_.showValues(show);

    if (data && checks.latitude && havePosition) host_.plotPoint(longitude, latitude);

    if (data && track_.isOpen()) {
        TrackRecord record;
        record.position = checks.latitude;
        record.longitude = longitude;
        record.latitude = latitude;
        // The flag needs both the ticked box and a value found, so that a starting 0 is not taken
        // for a measured one.
        record.ellipsoidalHeight = checks.ellipsoidalHeight && haveEllipsoidal;
        record.ellipsoidal = ellipsoidal;
        record.normalHeight = checks.normalHeight && haveNormal;
        record.normal = normal;
        record.speedDirection = checks.speed && haveSpeed;
        record.speed = speed;
        record.direction = direction;
        record.time = checks.time && haveTime;
        record.utc = time;
        record.satellites = checks.satellites && haveSatellites;
        record.satelliteCount = satellites;
        record.pointNumber = checks.pointNumber;
        record.number = pointNumber_;
        record.east = east;
        record.north = north;
        if (checks.ellipsoidalHeight && host_.threeDMode()) record.height = height;
        if (checks.description) {
            const std::string text = host_.pointDescription();
            // "  hut 3 " is recorded as "hut 3"; a text of blanks alone leaves the description
            // empty.
            const std::size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
            if (a != std::string::npos) record.description = text.substr(a, b - a + 1);
        }
        // A lost record must not pass unnoticed: the file is closed and the failure named.
        if (!track_.write(record)) {
            // With the file closed, later points skip the recording, so the failure is reported
            // once and not at each point. The name stays chosen.
            track_.close();
            trackText_ = kTextFileClosed;
            host_.fileError(trackName_, kTextFileCannotOpen);
        }
    }
    calculating_ = false;
}

void GpsSession::SIMULATE() {
    // Time and date come from one reading of the clock, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime clock = now.time();
    // Seeded with the hundredths of a second since midnight: steps 1.25 s apart get different
    // seeds, and the same moment of the day gives the same numbers.
    std::mt19937 generator(static_cast<std::uint32_t>(clock.msecsSinceStartOfDay() / 10));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    link_.buffer() = simulateStep(simulationTrack(), clock.toString("hhmmss").toStdString(),
                                  now.date().toString("ddMMyy").toStdString(), [&] { return uniform(generator); });
    // Left alone, the simulation measures every position it sends, so that its track shows at once.
    // Triggering and Measure now take its positions as they take a receiver's: after each tick of
    // the interval, every one in real time, the next one when asked.
    if (!triggering_ && !pending_) {
        // Called directly and not through TRIGGER, so the simulation runs whatever the interval
        // field holds.
        CALCULATE();
        return;
    }
    if (gTick || realTime_ || pending_) {
        gTick = false;
        TRIGGER();
    }
}

void GpsSession::setSimulation(bool on) {
    // Set first, because receiving() and the checks below depend on it.
    simulating_ = on;
    // With no receiver left, nothing can be measured any more.
    if (!on && !link_.isOpen()) {
        // BUTTRIGGSTOP leaves a pending measurement alone, so it is withdrawn here.
        pending_ = false;
        if (triggering_ || realTime_) BUTTRIGGSTOP();
    }
    link_.setDropReceived(on);
    if (on)
        simulation_.start(static_cast<int>(kSimulationPeriodS * 1000));
    else
        simulation_.stop();
    // Simulated and received points are not mixed: switching either way starts the numbering and
    // the plot afresh.
    pointNumber_ = 0;
    host_.plotReset();
}

// Brings the simulation into line with the port: an open port ends it and locks its box, a closed
// one frees the box. Triggering is not touched and goes on with the receiver.
void GpsSession::SIMULCHECK() {
    if (link_.isOpen()) {
        host_.simulationBoxChanged(false, false);
        simulation_.stop();
        simulating_ = false;
        link_.setDropReceived(false);
        host_.plotReset();
    } else {
        host_.simulationBoxChanged(simulating_, true);
    }
}

int GpsSession::chooseTrackFile(const std::string& path, const std::string& protocolFile) {
    // Checked first, since the name must remain that of the file being written: a failed write is
    // reported under it.
    if (track_.isOpen()) {
        host_.errorMessage(kTextFileOpen);
        return kTextFileOpen;
    }
    if (path.empty()) return 0;  // cancelled: the previous name stays
    if (path == protocolFile) {
        // Refused: no file is chosen any more, and the state line says so.
        trackName_.clear();
        trackText_ = kTextFileClosed;
        host_.errorMessage(kTextProtocolFile);
        return kTextProtocolFile;
    }
    trackName_ = path;
    trackText_ = kTextFileChosen;
    host_.sound("SystemAsterisk");
    return 0;
}

// Returns 0 also when the user declines to overwrite; whether the file is open is told by
// trackFileOpen().
int GpsSession::BUTDATEIOEFFNEN(const std::function<bool()>& confirmOverwrite) {
    if (track_.isOpen()) {
        host_.errorMessage(kTextFileOpen);
        return kTextFileOpen;
    }
    if (trackName_.empty()) {
        host_.errorMessage(kTextNoFileName);
        return kTextNoFileName;
    }
    struct stat info {};
    const bool exists = ::stat(trackName_.c_str(), &info) == 0;
    const bool extend = host_.checks().extendFile;
    // Asks only when existing contents would be lost: not when extending, and not for a new file.
    if (!extend && exists && !confirmOverwrite()) return 0;
    if (!track_.open(trackName_, extend)) {
        host_.fileError(trackName_, kTextFileCannotOpen);
        // The failed name is dropped, so the next attempt asks for a file to be chosen.
        trackName_.clear();
        trackText_ = kTextFileClosed;
        return kTextFileCannotOpen;
    }
    trackText_ = kTextFileIsOpen;
    host_.sound("SystemAsterisk");
    return 0;
}

int GpsSession::BUTDATEISCHLIES() {
    if (!track_.isOpen()) {
        host_.errorMessage(kTextFileNotOpen);
        return kTextFileNotOpen;
    }
    // The name is kept, so the same file can be opened again without choosing it anew.
    track_.close();
    trackText_ = kTextFileClosed;
    return 0;
}

}  // namespace vdm
