#pragma once

#include "codeplug/ModelCode.h"

#include <QtGlobal>

namespace kivo {

// The codeplug image: the radio's configuration decoded field by field, in the radio's order.
// Character fields hold bytes of the radio's 8-bit character set, not necessarily terminated.
struct VirtualCP {
    static constexpr int ChannelCount = 19;
    static constexpr int FrequencyCount = 99;
    static constexpr int CustomCodeCount = 12; // the customized PL group, then the DPL group

    struct Channel {
        quint8 rx_freq_ndx = 0;
        quint8 rx_code = 0;
        quint8 tx_freq_ndx = 0;
        quint8 tx_code = 0;
        quint8 rx_bw = 0;
        quint8 tx_bw = 0;
        quint8 talkaround_power = 0;
        quint8 repeater_power = 0;
        quint8 repeater = 0;
        quint8 autoScan = 0;
        quint8 disable_channel = 0;
        quint8 talkaround_scan = 0;
        quint8 scramble_code = 0;
        char name[8] = {};       // seven-bit characters, the two flag bits taken out
        quint8 checkByte = 0;    // as stored in the radio; the write computes its own
    };

    struct FrequencyEntry {
        quint8 R = 0;            // reference divider
        quint8 N = 0;            // integer offset from synth_base_int_part
        quint8 power_level = 0;
        quint8 compander_lle_mode = 0;
        quint8 bandwidth = 0;
        quint8 step = 0;
        quint32 fractionHigh = 0; // fraction F / 65536
        quint32 fractionLow = 0;  // fraction F % 65536

        quint32 fraction() const { return (fractionHigh << 16) | (fractionLow & 0xFFFF); }
        void setFraction(quint32 f) { fractionHigh = f >> 16; fractionLow = f & 0xFFFF; }
    };

    // Identity
    char firmware_phase = 0;
    char firmware_version = 0;   // a hexadecimal digit character
    char firmware_revision = 0;  // a hexadecimal digit character
    char codeplug_phase = 0;
    quint8 codeplug_version = 0;
    quint8 codeplug_dev_version = 0;
    quint8 model[8] = {};        // three letters, then five digits held as numbers 0-9
    char serial[10] = {};
    quint32 synth_base_int_part = 0;

    // Limits
    quint8 maxChannels = 0;
    quint8 max_valid_freqs = 0;
    quint32 start_freq = 0;
    quint32 end_freq = 0;
    quint8 disable_time_out_timer = 0;
    quint8 limit_flag_10_6 = 0;  // carried only, no meaning here
    quint8 disable_keypad_beep_feature = 0;
    quint8 disable_roger_beep_feature = 0;
    quint8 disable_busy_led_mode = 0;
    quint8 enable_reverse_burst = 0;
    quint8 disable_vox_feature = 0;
    quint8 disable_ivox_feature = 0;
    quint8 disable_scramble_feature = 0;
    quint8 disable_battery_save_feature = 0;
    quint8 factory_reset_disable = 0;
    quint8 disable_scan_mode = 0;
    quint8 voice_chip_enable = 0;
    quint8 disable_channel_enable = 0;
    quint8 talkaround_scan_enable = 0;
    quint8 max_call_tones = 0;
    quint8 maxPresetButtons = 0;
    quint32 maxCodes = 0;
    quint8 power_cntrl_enabled = 0;
    quint8 backlight_button_enabled = 0;
    quint8 programming_mode_enabled = 0;
    quint8 call_feature_disable = 0;
    quint8 monitor_feature_disable = 0;
    quint8 disable_keypad_lock_feature = 0;
    quint8 disable_repeater_feature = 0;

    // Settings
    char password[4] = {};
    quint8 disableLED = 0;
    quint8 disableRestoreFactoryDefault = 0;
    quint8 backlight_enabled = 0;
    quint8 timeoutTimer = 0;
    quint8 reverseBurst = 0;
    quint8 vox_level = 0;
    quint8 ivol_level = 0;
    quint8 microphoneGain = 0;
    quint8 accessoryMicrophoneGain = 0;
    quint8 batteryType = 0;
    quint8 disableBatterySave = 0;
    quint8 buttonCodes[8] = {};  // 16 four-bit codes: code n in byte n/2, high nibble for odd n
    quint8 scanList[3] = {};     // channel j is bit (j % 8) of byte j / 8
    quint8 numberChannels = 0;
    quint8 voice_language = 0;
    char powerupString[8] = {};
    quint8 disableSelectableScramble = 0;
    quint8 rogerBeepTone = 0;
    quint8 keypadLock = 0;
    quint8 keypadBeep = 0;
    quint8 callTone = 0;
    quint8 preset[2] = {};
    quint8 backlight_timeout = 0;

    Channel channels[ChannelCount];
    quint16 customCodes[CustomCodeCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                            0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    FrequencyEntry frequencies[FrequencyCount];
    quint8 serial_clone_compatibility = 0;

    // The start of every read: all zero except the customized code words (65535). A default
    // constructed image is cleared.
    static VirtualCP cleared() { return VirtualCP(); }

    // Counts limited to what the image holds.
    int channelCount() const { return maxChannels < ChannelCount ? maxChannels : ChannelCount; }
    int frequencyCount() const { return max_valid_freqs < FrequencyCount ? max_valid_freqs : FrequencyCount; }

    // Button function code n (0-15).
    quint8 buttonCode(int n) const;
    void setButtonCode(int n, quint8 code);
    bool inScanList(int channel) const;
    void setInScanList(int channel, bool on);
    ModelCode modelCode() const { return ModelCode::fromBytes(model); }
};

// Button function codes that the profile names.
enum ButtonCode {
    UpperRightButton = 5, Side1Button = 6, LowerLeftButton = 8, LowerRightButton = 9, Side2Button = 11
};

} // namespace kivo
