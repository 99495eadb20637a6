// The GPS dialog's receiving side: the sentence watcher on the receive path, the trigger (interval,
// real time, manual), the evaluation of the buffered sentences into one point, its recording in the
// track file, and the simulated receiver. Owns the trigger state, the track file and the timers;
// knows nothing of widgets: the dialog shows and answers through GpsDialogHost.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "gps/receiverlink.h"
#include "gps/trackfile.h"

namespace vdm {

// The dialog's check boxes the evaluation consults.
struct GpsChecks {
    bool longitude = true, latitude = true, ellipsoidalHeight = false, normalHeight = false, speed = false,
         direction = false, time = false, satellites = false, pointNumber = true, transformed = false,
         description = false, realTime = false, extendFile = false;
};

// What one evaluation shows; an empty text empties its display.
struct GpsDisplay {
    std::string longitude, latitude, ellipsoidalHeight, normalHeight, speed, direction, time, satellites, pointNumber,
        east, north, height, sentence;
    int sentenceText = 0;  // when not 0, the sentence line shows this text of the dialog instead
};

// What the dialog does for the receiving side. Text numbers are those of the dialog's own list.
class GpsDialogHost {
public:
    virtual ~GpsDialogHost() = default;
    virtual GpsChecks checks() const = 0;
    virtual std::string intervalText() const = 0;      // the interval edit, seconds
    virtual std::string pointDescription() const = 0;  // the point description edit
    virtual void showValues(const GpsDisplay& display) = 0;
    virtual void showGpsState(int text) = 0;
    virtual void errorMessage(int text) = 0;
    // A file failure: the path, ": " and the dialog's text.
    virtual void fileError(const std::string& path, int text) = 0;
    virtual void sound(const char* name) = 0;  // "SystemHand", "SystemAsterisk"
    // The main window's single-point transformation; empty strings when it cannot transform.
    virtual void transform(double longitude, double latitude, double height, std::string& east, std::string& north,
                           std::string& heightOut) = 0;
    virtual bool threeDMode() const = 0;
    // The position plot, when one is open.
    virtual void plotPoint(double longitude, double latitude) = 0;
    virtual void plotReset() = 0;
    virtual void simulationBoxChanged(bool ticked, bool enabled) { (void)ticked, (void)enabled; }
};

// The simulated receiver's position, in the receiver's notation, and its swing.
struct SimulationTrack {
    double longitude = 1000.0;
    double latitude = 4000.0;
    double phase = 0.0;
};

// One simulated step: the new GGA and RMC sentences for `track`, moved on by one period.
// `clock` is the local time as hhmmss and the date as ddmmyy; `random` gives numbers in [0, 1).
std::string simulateStep(SimulationTrack& track, const std::string& hhmmss, const std::string& ddmmyy,
                         const std::function<double()>& random);

class GpsSession : public QObject {
    Q_OBJECT
public:
    static constexpr double kSimulationPeriodS = 1.25;
    static constexpr int kMaxLines = ReceiverLink::kBufferLength / 48 + 2;

    GpsSession(ReceiverLink& link, GpsDialogHost& host, QObject* parent = nullptr);
    ~GpsSession() override;

    void CALCULATE();
    void TRIGGER();
    void BUTMESSEN();
    void BUTTRIGGSTART();
    void BUTTRIGGSTOP();
    // A new interval while triggering runs: only the interval timer starts again, counted from
    // now; the point numbers go on.
    void changeInterval(unsigned seconds);
    void SIMULATE();
    void SIMULCHECK();
    void setSimulation(bool on);

    // Track file; error results are the dialog's text numbers (0 success).
    int chooseTrackFile(const std::string& path, const std::string& protocolFile);
    int BUTDATEIOEFFNEN(const std::function<bool()>& confirmOverwrite);
    int BUTDATEISCHLIES();
    const std::string& trackFileName() const { return trackName_; }
    bool trackFileOpen() const { return track_.isOpen(); }
    int trackFileText() const { return trackText_; }

    bool triggering() const { return triggering_; }
    bool realTime() const { return realTime_; }
    bool measurementPending() const { return pending_; }
    bool simulating() const { return simulating_; }
    unsigned pointNumber() const { return pointNumber_; }
    void setPointNumber(unsigned n) { pointNumber_ = n; }
    void setTransforming(bool on) { transforming_ = on; }
    // Sentences passed over because their checksum was missing or wrong (for the raw-data monitor).
    std::uint64_t badChecksums() const { return badChecksums_; }
    // The process-wide simulated track (survives dialogs).
    static SimulationTrack& simulationTrack();

private:
    void accepted(char c);
    // An open port or the simulated receiver in its place.
    bool receiving() const;

    ReceiverLink& link_;
    GpsDialogHost& host_;
    TrackFile track_;
    std::string trackName_;
    int trackText_ = 30;
    QTimer interval_;
    QTimer simulation_;
    bool triggering_ = false, realTime_ = false, pending_ = false, errorSound_ = false, withoutPosition_ = false,
         simulating_ = false, transforming_ = false, calculating_ = false;
    unsigned pointNumber_ = 0;
    std::string pointText_;
    std::uint64_t badChecksums_ = 0;
};

}  // namespace vdm
