#!/usr/bin/env python3
"""Builds the radio-file fixtures of the codeplug tests from field values, packed by hand
(independently of the C++ packing), so that the tests cross-check both sides."""
import random

def freq_entry(hz, base, power=0, compander=0, bw=0, R=7):
    per = 16800000 // (R + 1) // 2  # the radio halves (step x (N + B) + 2F)
    b = hz // per
    n = (b - base) & 0xFF
    f = hz - per * b  # exact for the fixtures (2f/2)
    return bytes([((R & 15) << 3) | ((n >> 4) & 7),
                  ((n & 15) << 4) | ((power & 3) << 2) | (compander & 3),
                  ((bw & 3) << 6) | (4 << 3) | ((f >> 24) & 7),
                  (f >> 16) & 255, (f >> 8) & 255, f & 255])

def channel(rx, rxc, tx, txc, name, tx_bw=0, ta_pow=0, scan=0, scr=0, rep=0, rx_bw=0, rep_pow=0,
            disabled=0, ta_scan=0):
    rec = bytearray([rx, rxc, tx, txc,
                     (tx_bw << 7) | (ta_pow << 6) | (scan << 5) | ((scr & 3) << 3) | (rep << 2) | (rx_bw << 1) | rep_pow])
    nm = name.encode('latin-1').ljust(8, b'\0')[:8]
    rec += bytes(c & 0x7F for c in nm)
    rec[5] |= disabled << 7
    rec[6] |= ta_scan << 7
    rec.append((0x5A + sum(rec)) & 0xFF)
    return bytes(rec)

def radio(path, comment, fw, model, serial, cp_phase, cp_ver, cp_dev, base, limits, settings, channels,
          freqs, codes, start, end, clone, fault=0, marker=None, seed=1):
    rnd = random.Random(seed)
    mem = {}
    def put(addr, data):
        for i, b in enumerate(data):
            mem[addr + i] = b
    factory = serial.encode().ljust(10, b'\0') + bytes(model) \
        + cp_phase.encode() + bytes([cp_ver, cp_dev]) + bytes(rnd.randrange(256) for _ in range(11))
    put(0x10E18, factory)
    put(0x10D80, bytes([base >> 8, base & 255]))
    put(0x10A80, start.to_bytes(4, 'big') + end.to_bytes(4, 'big'))
    lim = bytearray(rnd.randrange(256) for _ in range(20))
    lim[4] = (lim[4] & 0xE0) | limits['maxChannels']
    lim[6] = len(freqs)
    for k, v in limits['bytes'].items():
        lim[k] = v
    put(0x10A8C, bytes(lim))
    put(0x10C01, bytes([clone]))
    s = bytearray(rnd.randrange(256) for _ in range(410))
    for k, v in settings.items():
        s[k] = v
    s[32] &= 0xE0
    s[3] &= ~0x10 & 0xFF  # scramble state: sent back only with a button on scramble
    for j, rec in enumerate(channels):
        s[36 + 14 * j:36 + 14 * j + 14] = rec
    for j in range(len(channels), 19):  # records beyond maxChannels keep radio bytes
        pass
    for k, w in enumerate(codes):
        s[302 + 2 * k] = w >> 8
        s[303 + 2 * k] = w & 255
    put(0x10000, bytes(s))
    table = b''.join(freq_entry(*f) if isinstance(f, tuple) else f for f in freqs)
    put(0x10800, table)
    if marker:
        put(0x10C8E, marker.encode())
    with open(path, 'w') as out:
        out.write('# ' + comment + '\n')
        out.write('firmware %s\nfault %d\n' % (fw, fault))
        addrs = sorted(mem)
        runs = []
        for a in addrs:
            if runs and runs[-1][0] + len(runs[-1][1]) == a:
                runs[-1][1].append(mem[a])
            else:
                runs.append([a, [mem[a]]])
        for start_addr, data in runs:
            for i in range(0, len(data), 16):
                out.write('%05X: %s\n' % (start_addr + i, ' '.join('%02X' % b for b in data[i:i + 16])))

def settings_bytes(password, powerup, presets, number_channels, scan_bits, buttons, extra=None):
    s = {}
    for i, c in enumerate(password.encode().ljust(4, b'\0')):
        s[9 + i] = c
    for i, c in enumerate(powerup.encode('latin-1').ljust(8, b'\0')):
        s[24 + i] = c
    s[4], s[5] = presets
    s[6] = number_channels
    for i in range(3):
        s[21 + i] = (scan_bits >> (8 * i)) & 255
    codes = [0] * 16
    for n, v in buttons.items():
        codes[n] = v
    for i in range(8):
        s[13 + i] = codes[2 * i] | (codes[2 * i + 1] << 4)
    s.update(extra or {})
    return s

# 19-channel display radio, 219 codes (newer firmware, maxCodes in limit byte 18)
names = ['CALL', 'A&B <1>', 'DOCK  ', 'YARD', 'GATE', 'OFFICE', 'SHOP', 'NIGHT', 'EVENT', 'SITE 10',
         'SITE 11', 'SITE 12', 'SITE 13', 'SITE 14', 'SITE 15', 'SITE 16', 'SITE 17', 'SITE 18', 'LAST']
radio('uhf19.radio', '19-channel display model, 219 codes', 'R17', [ord('Q'), ord('U'), ord('D'), 3, 1, 9, 0, 6],
      '123ABC45EF', 'R', 3, 1, 420,
      {'maxChannels': 19, 'bytes': {5: 0x7A, 7: 0b00110111, 8: 5, 10: 0b10100101, 11: 0b01011100, 13: 0b10100000,
                                    16: 0b00001000, 18: 219}},
      settings_bytes('1234', 'WELCOME', (0, 5), 19, 0b1010101010101010101, {6: 12, 11: 3, 5: 7, 8: 2, 9: 10, 4: 9},
                     {0: 0x97, 1: 0b10110110, 2: 0x83, 3: 0b11100101, 7: 3, 8: 6, 32: 0x40}),
      [channel(j, (j * 11) % 220, j, (j * 13) % 220, names[j], tx_bw=j & 1, ta_pow=(j >> 1) & 1, scan=(j >> 2) & 1,
               scr=j & 3, rep=(j >> 3) & 1, rx_bw=j & 1, rep_pow=(j >> 1) & 1, disabled=int(j == 7), ta_scan=int(j == 8))
       for j in range(19)],
      [(462562500 + 25000 * i, 420, i & 3, (i >> 2) & 3, (i >> 1) & 3) for i in range(20)],
      [885, 1000, 2541, 1318, 670, 65535, 0o23, 0o754, 0o115, 0o131, 0o143, 0o174], 450000000, 470000000, 7,
      seed=19)

# 3-channel non-display radio, model digit 4 (repeater flag rule), older firmware, 122 codes
radio('vhf3.radio', '3-channel model, 122 codes, older firmware', 'R16', [ord('Q'), ord('V'), ord('R'), 4, 0, 3, 0, 1],
      '481TNKZ3P9', 'R', 2, 0, 130,
      {'maxChannels': 3, 'bytes': {5: 0x80 | 122, 7: 0b00010000, 8: 3, 10: 0, 11: 0b00001100, 13: 0b11000000, 16: 0, 18: 0xEE}},
      settings_bytes('', 'HELLO', (1, 2), 3, 0b101, {6: 1, 11: 12, 5: 0, 8: 0, 9: 0},
                     {0: 0x25, 1: 0b01001001, 2: 0x00, 3: 0b00100010, 7: 1, 8: 2, 32: 0x00}),
      [channel(0, 5, 0, 5, 'VHF 1'), channel(1, 0, 1, 0, 'VHF 2', rx_bw=1, tx_bw=1), channel(2, 121, 3, 122, 'REPEAT', rep=1)],
      [(151820000, 130, 1, 0, 1), (151880000, 130, 1, 0, 1), (154570000, 130, 2, 3, 0), (155000000, 130, 0, 0, 2)],
      [], 136000000, 174000000, 3, marker='/', seed=3)

# 122-code radio with newer display firmware; the settings block holds code words that the read skips
radio('uhf122.radio', '5-channel display model on 122 codes', 'D70', [ord('Q'), ord('U'), ord('D'), 2, 0, 5, 1, 2],
      '907XYZ12AB', 'D', 1, 0, 400,
      {'maxChannels': 5, 'bytes': {5: 0x00, 7: 0b00001000, 8: 1, 10: 0b00000010, 11: 0, 13: 0, 16: 0, 18: 122}},
      settings_bytes('99', 'UHF', (4, 3), 4, 0b11111, {6: 0, 11: 0, 5: 1, 8: 4, 9: 8}, {0: 0x10, 1: 0x08, 3: 0x00, 32: 0xE0}),
      [channel(j, j + 1, j, j + 100, 'CH %d' % (j + 1)) for j in range(5)],
      [(420000000 + 1000000 * i, 400) for i in range(6)],
      [0x1111] * 12, 420000000, 480000000, 1, seed=122)

# Repeater: model digit 5, 213 codes (PLcode124 group only), 10 channels
radio('repeater.radio', 'repeater model, 213 codes', 'D80', [ord('Q'), ord('U'), ord('X'), 5, 1, 0, 0, 6],
      '555MNPQ1R2', 'D', 3, 2, 410,
      {'maxChannels': 10, 'bytes': {5: 0x11, 7: 0b00101011, 8: 2, 10: 0b01000000, 11: 0b10000000, 13: 0b11100000, 16: 0, 18: 213}},
      settings_bytes('RPT1', 'REPEATER', (0, 9), 10, 0b1111111111, {6: 3, 11: 4, 5: 0, 8: 0, 9: 0}, {32: 0x20}),
      [channel(2 * j, 30 + j, 2 * j + 1, 40 + j, 'RPT %02d' % j, rep=1, rep_pow=1, disabled=j & 1, ta_scan=(j >> 1) & 1)
       for j in range(10)],
      [(450000000 + 12500 * i, 410, 3, 0, 2) for i in range(20)],
      [1000, 1100, 1200, 1300, 1400, 1500, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222], 450000000, 470000000, 9,
      seed=5)
