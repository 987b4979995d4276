Option Explicit

' The file starts with Option Explicit: the reader takes only such a text for plain script.
' Rules of the profile. The schema names, per element and attribute, the function below that guards a
' change; the data items call it with the profile's own nodes. A SetVal function answers 0 when it
' accepts (it stores the value itself), or 1 with the refusing message number in msgA.

Const MsgPassword = 212
Const MsgChannelName = 222
Const MsgInvalidValue = 261
Const MsgFrequencyNotSupported = 269
Const MsgPowerUpText = 280
Const MsgButtonTwice = 281
Const MsgPresetChannel = 282
Const MsgBandwidth = 285
Const MsgPowerLevel = 286
Const MsgFrequencyExists = 287
Const MsgFrequencyInUse = 288
Const MsgSimilarName = 298
Const MsgLastValidChannel = 338
Const MsgFrequencyAlreadyExists = 385
Const MsgChannelsChange = 394
Const MsgPresetDelete = 401
Const MsgCompander = 467
Const MsgCustomPL = 478
Const MsgStationID = 491
Const MsgHangTime = 492
Const MsgLowBattery = 506
Const MsgCustomDPL = 526

' Message-box style of a question: Yes and No buttons with the question icon.
Const YesNoQuestion = 36

Const MaxFrequencies = 99
Const NameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bcdghlioru*{}?&%.+/\-'"
Const ButtonAttributes = "side1_but side2_but upper_right_but lower_left_but lower_right_but"

' ---- reading the profile

Function ProfilePart(node, name)
    Set ProfilePart = node.ownerDocument.documentElement.selectSingleNode("dfns:" & name)
End Function

' An attribute as a number; 0 when it is missing or empty.
Function NumberOf(element, name)
    Dim text
    text = element.getAttribute(name)
    If IsNull(text) Then
        NumberOf = 0
    ElseIf Len(text) = 0 Then
        NumberOf = 0
    Else
        NumberOf = CDbl(text)
    End If
End Function

Function LimitNumber(node, name)
    LimitNumber = NumberOf(ProfilePart(node, "limit"), name)
End Function

Function SettingNumber(node, name)
    SettingNumber = NumberOf(ProfilePart(node, "setting"), name)
End Function

Function ChannelsInUse(node)
    Dim n, records
    n = SettingNumber(node, "numberChannels")
    records = ProfilePart(node, "channels").childNodes.length
    If n > records Then n = records
    ChannelsInUse = n
End Function

Function FrequencyAt(node, index)
    Dim list
    Set list = ProfilePart(node, "frequencies").childNodes
    If index >= 0 And index < list.length Then
        Set FrequencyAt = list.item(index)
    Else
        Set FrequencyAt = Nothing
    End If
End Function

Function PositionOf(element)
    Dim sibling, i
    i = 0
    Set sibling = element.previousSibling
    Do While Not sibling Is Nothing
        i = i + 1
        Set sibling = sibling.previousSibling
    Loop
    PositionOf = i
End Function

Function InBand(node, hertz)
    InBand = hertz >= LimitNumber(node, "start_freq") And hertz <= LimitNumber(node, "end_freq")
End Function

' ---- values as the pages pass them

' A whole number (not a flag, not text that is no number).
Function IsWhole(value)
    IsWhole = False
    If IsObject(value) Or IsArray(value) Then Exit Function
    If IsNull(value) Or IsEmpty(value) Then Exit Function
    If VarType(value) = 11 Then Exit Function
    If Not IsNumeric(value) Then Exit Function
    If CDbl(value) <> Int(CDbl(value)) Then Exit Function
    IsWhole = True
End Function

' A flag as 0 or 1, from a boolean or the numbers 0 and 1; -1 for anything else.
Function FlagOf(value)
    FlagOf = -1
    If IsObject(value) Or IsArray(value) Then Exit Function
    If VarType(value) = 11 Then
        If value Then
            FlagOf = 1
        Else
            FlagOf = 0
        End If
    ElseIf IsWhole(value) Then
        If CDbl(value) = 0 Or CDbl(value) = 1 Then FlagOf = CLng(value)
    End If
End Function

Function TextOf(value)
    If IsObject(value) Or IsArray(value) Or IsNull(value) Then
        TextOf = ""
    Else
        TextOf = CStr(value)
    End If
End Function

' The decimal text of a whole number up to 4294967295.
Function NumberText(number)
    If number <= 2147483647 Then
        NumberText = CStr(CLng(number))
    Else
        NumberText = CStr(Fix(number))
    End If
End Function

Function OnlyCharacters(text, allowed)
    Dim i
    OnlyCharacters = False
    For i = 1 To Len(text)
        If InStr(1, allowed, Mid(text, i, 1), 0) = 0 Then Exit Function
    Next
    OnlyCharacters = True
End Function

Function IsLetterOrDigit(c)
    IsLetterOrDigit = (c >= "A" And c <= "Z") Or (c >= "a" And c <= "z") Or (c >= "0" And c <= "9")
End Function

' ---- answering a SetVal call

Function Refuse(msgA, number)
    msgA = number
    Refuse = 1
End Function

Function Store(element, attribute, text)
    element.setAttribute attribute.nodeName, text
    Store = 0
End Function

' A whole number within lo..hi is stored; anything else refused with message number.
Function StoreRange(element, attribute, value, lo, hi, number, msgA)
    If IsWhole(value) Then
        If CDbl(value) >= lo And CDbl(value) <= hi Then
            StoreRange = Store(element, attribute, NumberText(CDbl(value)))
            Exit Function
        End If
    End If
    StoreRange = Refuse(msgA, number)
End Function

' A whole number that is one of the blank-separated choices is stored.
Function StoreChoice(element, attribute, value, choices, msgA)
    Dim choice
    If IsWhole(value) Then
        For Each choice In Split(choices, " ")
            If CDbl(choice) = CDbl(value) Then
                StoreChoice = Store(element, attribute, NumberText(CDbl(value)))
                Exit Function
            End If
        Next
    End If
    StoreChoice = Refuse(msgA, MsgInvalidValue)
End Function

Function StoreFlag(element, attribute, value, msgA)
    Dim flag
    flag = FlagOf(value)
    If flag < 0 Then
        StoreFlag = Refuse(msgA, MsgInvalidValue)
    Else
        StoreFlag = Store(element, attribute, CStr(flag))
    End If
End Function

'  ---- settings

' Identity, capacities and feature flags come from the radio and the template; no page changes them,
' and a value beyond the schema's range would make the saved profile unreadable.
Function SetFixed(element, attribute, value, msgA, confirm, styleB)
    SetFixed = Refuse(msgA, MsgInvalidValue)
End Function

Function SetFlag(element, attribute, value, msgA, confirm, styleB)
    SetFlag = StoreFlag(element, attribute, value, msgA)
End Function

' The password as typed, as text: up to four digits and nothing else (a radio may hold fewer than
' four; empty means none).
Function SetPassword(element, attribute, value, msgA, confirm, styleB)
    Dim text
    text = TextOf(value)
    If Len(text) <= 4 And OnlyCharacters(text, "0123456789") Then
        SetPassword = Store(element, attribute, text)
    Else
        SetPassword = Refuse(msgA, MsgPassword)
    End If
End Function

Function SetPowerUpText(element, attribute, value, msgA, confirm, styleB)
    Dim text
    text = TextOf(value)
    If Len(text) <= 8 And OnlyCharacters(text, NameCharacters) Then
        SetPowerUpText = Store(element, attribute, text)
    Else
        SetPowerUpText = Refuse(msgA, MsgPowerUpText)
    End If
End Function

Function SetTimeoutTimer(element, attribute, value, msgA, confirm, styleB)
    SetTimeoutTimer = StoreChoice(element, attribute, value, "60 120 180", msgA)
End Function

Function SetBacklightTimeout(element, attribute, value, msgA, confirm, styleB)
    SetBacklightTimeout = StoreChoice(element, attribute, value, "0 5 10", msgA)
End Function

' Microphone gains and iVOX: low, medium, high.
Function SetLevel(element, attribute, value, msgA, confirm, styleB)
    SetLevel = StoreRange(element, attribute, value, 0, 2, MsgInvalidValue, msgA)
End Function

' VOX adds OFF (3).
Function SetVoxLevel(element, attribute, value, msgA, confirm, styleB)
    SetVoxLevel = StoreRange(element, attribute, value, 0, 3, MsgInvalidValue, msgA)
End Function

' English, French, Spanish, OFF.
Function SetVoiceLanguage(element, attribute, value, msgA, confirm, styleB)
    SetVoiceLanguage = StoreChoice(element, attribute, value, "0 1 2 7", msgA)
End Function

Function SetCallTone(element, attribute, value, msgA, confirm, styleB)
    SetCallTone = StoreRange(element, attribute, value, 0, LimitNumber(element, "max_call_tones"), MsgInvalidValue, msgA)
End Function

' One feature on one button only; 0 (no operation) may stand on several.
Function SetButtonFeature(element, attribute, value, msgA, confirm, styleB)
    Dim other
    If Not IsWhole(value) Then
        SetButtonFeature = Refuse(msgA, MsgInvalidValue)
        Exit Function
    End If
    If CDbl(value) < 0 Or CDbl(value) > 15 Then
        SetButtonFeature = Refuse(msgA, MsgInvalidValue)
        Exit Function
    End If
    If CDbl(value) <> 0 Then
        For Each other In Split(ButtonAttributes, " ")
            If other <> attribute.nodeName Then
                If NumberOf(element, other) = CDbl(value) Then
                    SetButtonFeature = Refuse(msgA, MsgButtonTwice)
                    Exit Function
                End If
            End If
        Next
    End If
    SetButtonFeature = Store(element, attribute, NumberText(CDbl(value)))
End Function

' Customized PL tones in tenths of a hertz: 67.0 to 255.0 Hz.
Function SetCustomPL(element, attribute, value, msgA, confirm, styleB)
    SetCustomPL = StoreRange(element, attribute, value, 670, 2550, MsgCustomPL, msgA)
End Function

' Customized DPL codes: octal 001 to 777.
Function SetCustomDPL(element, attribute, value, msgA, confirm, styleB)
    SetCustomDPL = StoreRange(element, attribute, value, 1, 511, MsgCustomDPL, msgA)
End Function

Function SetStationID(element, attribute, value, msgA, confirm, styleB)
    Dim text, i
    text = TextOf(value)
    If Len(text) < 1 Or Len(text) > 8 Then
        SetStationID = Refuse(msgA, MsgStationID)
        Exit Function
    End If
    For i = 1 To Len(text)
        If Not IsLetterOrDigit(Mid(text, i, 1)) Then
            SetStationID = Refuse(msgA, MsgStationID)
            Exit Function
        End If
    Next
    SetStationID = Store(element, attribute, text)
End Function

Function SetHangTime(element, attribute, value, msgA, confirm, styleB)
    SetHangTime = StoreRange(element, attribute, value, 0, 50, MsgHangTime, msgA)
End Function

Function SetLowBatteryTx(element, attribute, value, msgA, confirm, styleB)
    SetLowBatteryTx = StoreRange(element, attribute, value, 0, 255, MsgLowBattery, msgA)
End Function

' Disable, 15 min, 30 min, after conversation.
Function SetRepeaterIdMode(element, attribute, value, msgA, confirm, styleB)
    SetRepeaterIdMode = StoreRange(element, attribute, value, 0, 3, MsgInvalidValue, msgA)
End Function

' Disable, 15, 30, 45, 60 min.
Function SetBatteryAlert(element, attribute, value, msgA, confirm, styleB)
    SetBatteryAlert = StoreRange(element, attribute, value, 0, 4, MsgInvalidValue, msgA)
End Function

' A preset button selects an enabled channel in use.
Function SetPresetChannel(element, attribute, value, msgA, confirm, styleB)
    Dim index
    If IsWhole(value) Then
        index = CDbl(value)
        If index >= 0 And index < ChannelsInUse(element) Then
            If NumberOf(ProfilePart(element, "channels").childNodes.item(index), "disable_channel") <> 1 Then
                SetPresetChannel = Store(element, attribute, NumberText(index))
                Exit Function
            End If
        End If
    End If
    SetPresetChannel = Refuse(msgA, MsgPresetChannel)
End Function

' ---- channels

Function IsChannelName(text)
    IsChannelName = Len(text) >= 1 And Len(text) <= 8 And OnlyCharacters(text, NameCharacters & " ")
End Function

' Whether a channel in use other than except has this name, ignoring case.
Function NameTaken(node, name, except)
    Dim list, i
    NameTaken = False
    Set list = ProfilePart(node, "channels").childNodes
    For i = 0 To ChannelsInUse(node) - 1
        If Not list.item(i) Is except Then
            If StrComp(TextOf(list.item(i).getAttribute("name")), name, 1) = 0 Then
                NameTaken = True
                Exit Function
            End If
        End If
    Next
End Function

Function SetChannelName(element, attribute, value, msgA, confirm, styleB)
    Dim text
    text = Trim(TextOf(value))
    If Not IsChannelName(text) Then
        SetChannelName = Refuse(msgA, MsgChannelName)
    ElseIf NameTaken(element, text, element) Then
        SetChannelName = Refuse(msgA, MsgSimilarName)
    Else
        SetChannelName = Store(element, attribute, text)
    End If
End Function

' The frequency entry a channel attribute belongs to: the receive side for rx_* and talkaround_power,
' the transmit side for tx_* and repeater_power.
Function ChannelEntry(element, attributeName)
    Dim side
    side = "rx_freq_ndx"
    If Left(attributeName, 3) = "tx_" Or attributeName = "repeater_power" Then side = "tx_freq_ndx"
    Set ChannelEntry = FrequencyAt(element, NumberOf(element, side))
End Function

' Whether an option (0 only the first, 1 only the second, 2 and 3 both) allows a choice 0 or 1.
Function OptionAllows(optionValue, choice)
    Select Case optionValue
        Case 0
            OptionAllows = (choice = 0)
        Case 1
            OptionAllows = (choice = 1)
        Case 2, 3
            OptionAllows = True
        Case Else
            OptionAllows = False
    End Select
End Function

' The choice an option starts with: 0 for options 0 and 2, 1 for options 1 and 3.
Function OptionDefault(optionValue)
    OptionDefault = CLng(optionValue) Mod 2
End Function

' The bandwidth and power of one side follow the entry they now use when it no longer allows them.
Sub FollowEntry(channel, entry, bwName, powerName)
    If entry Is Nothing Then Exit Sub
    If Not OptionAllows(NumberOf(entry, "bandwidth"), NumberOf(channel, bwName)) Then
        channel.setAttribute bwName, CStr(OptionDefault(NumberOf(entry, "bandwidth")))
    End If
    If Not OptionAllows(NumberOf(entry, "power_level"), NumberOf(channel, powerName)) Then
        channel.setAttribute powerName, CStr(OptionDefault(NumberOf(entry, "power_level")))
    End If
End Sub

Function SetChannelFrequency(element, attribute, value, msgA, confirm, styleB)
    Dim entry
    If IsWhole(value) Then
        Set entry = FrequencyAt(element, CDbl(value))
        If Not entry Is Nothing Then
            If InBand(element, NumberOf(entry, "freq")) Then
                SetChannelFrequency = Store(element, attribute, NumberText(CDbl(value)))
                If attribute.nodeName = "rx_freq_ndx" Then
                    FollowEntry element, entry, "rx_bw", "talkaround_power"
                Else
                    FollowEntry element, entry, "tx_bw", "repeater_power"
                End If
                Exit Function
            End If
        End If
    End If
    SetChannelFrequency = Refuse(msgA, MsgFrequencyNotSupported)
End Function

' Bandwidth (0 12.5 kHz, 1 25 kHz) or power (0 low, 1 high) as the side's entry allows.
Function SetChannelOption(element, attribute, value, optionName, number, msgA)
    Dim flag, entry
    flag = FlagOf(value)
    If flag < 0 Then
        SetChannelOption = Refuse(msgA, number)
        Exit Function
    End If
    Set entry = ChannelEntry(element, attribute.nodeName)
    If Not entry Is Nothing Then
        If Not OptionAllows(NumberOf(entry, optionName), flag) Then
            SetChannelOption = Refuse(msgA, number)
            Exit Function
        End If
    End If
    SetChannelOption = Store(element, attribute, CStr(flag))
End Function

Function SetChannelBandwidth(element, attribute, value, msgA, confirm, styleB)
    SetChannelBandwidth = SetChannelOption(element, attribute, value, "bandwidth", MsgBandwidth, msgA)
End Function

Function SetChannelPower(element, attribute, value, msgA, confirm, styleB)
    SetChannelPower = SetChannelOption(element, attribute, value, "power_level", MsgPowerLevel, msgA)
End Function

Function SetChannelCode(element, attribute, value, msgA, confirm, styleB)
    SetChannelCode = StoreRange(element, attribute, value, 0, LimitNumber(element, "maxCodes"), MsgInvalidValue, msgA)
End Function

Function SetScrambleCode(element, attribute, value, msgA, confirm, styleB)
    Dim highest
    highest = 3
    If LimitNumber(element, "disable_scramble_feature") = 1 Then highest = 0
    SetScrambleCode = StoreRange(element, attribute, value, 0, highest, MsgInvalidValue, msgA)
End Function

' Whether the radio has the feature a channel flag switches on.
Function FeatureAvailable(node, attributeName)
    Select Case attributeName
        Case "repeater"
            FeatureAvailable = LimitNumber(node, "disable_repeater_feature") <> 1
        Case "talkaround_scan"
            FeatureAvailable = LimitNumber(node, "talkaround_scan_enable") = 1
        Case "disable_channel"
            FeatureAvailable = LimitNumber(node, "disable_channel_enable") = 1
        Case "autoScan", "in_scanlist"
            FeatureAvailable = LimitNumber(node, "disable_scan_mode") <> 1
        Case Else
            FeatureAvailable = True
    End Select
End Function

' Switching a feature off is always allowed; on only where the radio has it.
Function SetChannelFeature(element, attribute, value, msgA, confirm, styleB)
    Dim flag
    flag = FlagOf(value)
    If flag < 0 Then
        SetChannelFeature = Refuse(msgA, MsgInvalidValue)
    ElseIf flag = 1 And Not FeatureAvailable(element, attribute.nodeName) Then
        SetChannelFeature = Refuse(msgA, MsgInvalidValue)
    Else
        SetChannelFeature = Store(element, attribute, CStr(flag))
    End If
End Function

Function EnabledChannelCount(node)
    Dim list, i, count
    count = 0
    Set list = ProfilePart(node, "channels").childNodes
    For i = 0 To ChannelsInUse(node) - 1
        If NumberOf(list.item(i), "disable_channel") <> 1 Then count = count + 1
    Next
    EnabledChannelCount = count
End Function

' The last enabled channel in use stays enabled.
Function SetChannelDisabled(element, attribute, value, msgA, confirm, styleB)
    Dim flag
    flag = FlagOf(value)
    If flag = 1 And NumberOf(element, "disable_channel") <> 1 And PositionOf(element) < ChannelsInUse(element) Then
        If FeatureAvailable(element, "disable_channel") And EnabledChannelCount(element) <= 1 Then
            SetChannelDisabled = Refuse(msgA, MsgLastValidChannel)
            Exit Function
        End If
    End If
    SetChannelDisabled = SetChannelFeature(element, attribute, value, msgA, confirm, styleB)
End Function

' The profile keeps maxChannels records; the first numberChannels are in use, the rest are spare.
Function CanAddChannel(channels)
    Dim n
    n = SettingNumber(channels, "numberChannels")
    CanAddChannel = n < LimitNumber(channels, "maxChannels") And n < channels.childNodes.length
End Function

Function FirstFreeChannelName(channels)
    Dim k
    k = 1
    Do While NameTaken(channels, "CHAN " & k, Nothing)
        k = k + 1
    Loop
    FirstFreeChannelName = "CHAN " & k
End Function

Function FirstInBandFrequency(node)
    Dim list, i
    FirstInBandFrequency = 0
    Set list = ProfilePart(node, "frequencies").childNodes
    For i = 0 To list.length - 1
        If InBand(node, NumberOf(list.item(i), "freq")) Then
            FirstInBandFrequency = i
            Exit Function
        End If
    Next
End Function

' Every attribute of a channel record back to its blank value.
Sub ClearChannel(channel)
    Dim attribute
    For Each attribute In channel.attributes
        If attribute.nodeName = "name" Then
            channel.setAttribute "name", ""
        Else
            channel.setAttribute attribute.nodeName, "0"
        End If
    Next
End Sub

Function AddChannel(channels)
    Dim n, channel, index, entry, bw, power
    AddChannel = 0
    If Not CanAddChannel(channels) Then Exit Function
    n = SettingNumber(channels, "numberChannels")
    Set channel = channels.childNodes.item(n)
    ClearChannel channel
    channel.setAttribute "name", FirstFreeChannelName(channels)
    index = FirstInBandFrequency(channels)
    bw = 0
    power = 0
    Set entry = FrequencyAt(channels, index)
    If Not entry Is Nothing Then
        bw = OptionDefault(NumberOf(entry, "bandwidth"))
        power = OptionDefault(NumberOf(entry, "power_level"))
    End If
    channel.setAttribute "rx_freq_ndx", CStr(index)
    channel.setAttribute "tx_freq_ndx", CStr(index)
    channel.setAttribute "rx_bw", CStr(bw)
    channel.setAttribute "tx_bw", CStr(bw)
    channel.setAttribute "talkaround_power", CStr(power)
    channel.setAttribute "repeater_power", CStr(power)
    ProfilePart(channels, "setting").setAttribute "numberChannels", CStr(n + 1)
    Set AddChannel = channel
End Function

Function CanDeleteChannel(channel)
    Dim n
    n = ChannelsInUse(channel)
    CanDeleteChannel = n > 1 And PositionOf(channel) < n
End Function

Function IsPresetChannel(node, index)
    Dim preset
    IsPresetChannel = False
    For Each preset In ProfilePart(node, "setting").selectNodes("dfns:preset")
        If NumberOf(preset, "channel") = index Then IsPresetChannel = True
    Next
End Function

Function FirstEnabledChannel(node)
    Dim list, i
    FirstEnabledChannel = 0
    Set list = ProfilePart(node, "channels").childNodes
    For i = 0 To ChannelsInUse(node) - 1
        If NumberOf(list.item(i), "disable_channel") <> 1 Then
            FirstEnabledChannel = i
            Exit Function
        End If
    Next
End Function

' Removes a channel in use: later records move up, a blank spare record closes the list, presets
' and numberChannels follow. A preset channel goes only when the question was answered Yes.
Function DeleteChannel(channel, index, msgA, confirm, styleB)
    Dim channels, setting, spare, preset, n, p
    If Not CanDeleteChannel(channel) Then
        DeleteChannel = Refuse(msgA, MsgLastValidChannel)
        Exit Function
    End If
    If IsPresetChannel(channel, index) And confirm = 0 Then
        msgA = MsgPresetDelete
        styleB = YesNoQuestion
        DeleteChannel = 2
        Exit Function
    End If
    Set channels = channel.parentNode
    Set setting = ProfilePart(channel, "setting")
    n = ChannelsInUse(channel)
    Set spare = channel.cloneNode(False)
    ClearChannel spare
    channels.removeChild channel
    channels.appendChild spare
    setting.setAttribute "numberChannels", CStr(n - 1)
    For Each preset In setting.selectNodes("dfns:preset")
        p = NumberOf(preset, "channel")
        If p > index Then
            preset.setAttribute "channel", CStr(p - 1)
        ElseIf p = index Then
            preset.setAttribute "channel", CStr(FirstEnabledChannel(setting))
        End If
    Next
    DeleteChannel = 0
End Function

' ---- RF frequency table

Function CanAddFrequency(frequencies)
    CanAddFrequency = frequencies.childNodes.length < MaxFrequencies
End Function

' Whether another entry than except already holds this frequency.
Function FrequencyTaken(frequencies, hertz, except)
    Dim entry
    FrequencyTaken = False
    For Each entry In frequencies.childNodes
        If Not entry Is except Then
            If NumberOf(entry, "freq") = hertz Then FrequencyTaken = True
        End If
    Next
End Function

' The message number refusing an entry's values, or 0. The compander is ON (2) or OFF (3), and OFF
' for an entry of 25 kHz only.
Function EntryProblem(frequencies, hertz, bandwidth, power, compander, except, duplicateNumber)
    EntryProblem = 0
    If Not IsWhole(hertz) Then
        EntryProblem = MsgFrequencyNotSupported
    ElseIf Not InBand(frequencies, CDbl(hertz)) Then
        EntryProblem = MsgFrequencyNotSupported
    ElseIf FrequencyTaken(frequencies, CDbl(hertz), except) Then
        EntryProblem = duplicateNumber
    ElseIf Not IsWhole(bandwidth) Then
        EntryProblem = MsgBandwidth
    ElseIf CDbl(bandwidth) < 0 Or CDbl(bandwidth) > 3 Then
        EntryProblem = MsgBandwidth
    ElseIf Not IsWhole(power) Then
        EntryProblem = MsgPowerLevel
    ElseIf CDbl(power) < 0 Or CDbl(power) > 3 Then
        EntryProblem = MsgPowerLevel
    ElseIf Not IsWhole(compander) Then
        EntryProblem = MsgCompander
    ElseIf CDbl(compander) <> 2 And CDbl(compander) <> 3 Then
        EntryProblem = MsgCompander
    ElseIf CDbl(bandwidth) = 1 And CDbl(compander) <> 3 Then
        EntryProblem = MsgCompander
    End If
End Function

Sub WriteEntry(entry, hertz, bandwidth, power, compander)
    entry.setAttribute "freq", NumberText(CDbl(hertz))
    entry.setAttribute "bandwidth", CStr(CLng(bandwidth))
    entry.setAttribute "power_level", CStr(CLng(power))
    entry.setAttribute "compander_lle_mode", CStr(CLng(compander))
End Sub

Function SetMaxValidFrequencies(frequencies)
    ProfilePart(frequencies, "limit").setAttribute "max_valid_freqs", CStr(frequencies.childNodes.length)
End Function

Function AddFrequency(frequencies, hertz, bandwidth, power, compander, msgA, styleB)
    Dim problem, entry
    If Not CanAddFrequency(frequencies) Then
        AddFrequency = Refuse(msgA, MsgInvalidValue)
        Exit Function
    End If
    problem = EntryProblem(frequencies, hertz, bandwidth, power, compander, Nothing, MsgFrequencyExists)
    If problem <> 0 Then
        AddFrequency = Refuse(msgA, problem)
        Exit Function
    End If
    Set entry = frequencies.ownerDocument.createNode(1, "frequency", frequencies.namespaceURI)
    WriteEntry entry, hertz, bandwidth, power, compander
    frequencies.appendChild entry
    SetMaxValidFrequencies frequencies
    AddFrequency = 0
End Function

' Whether a channel in use refers to entry index on either side.
Function FrequencyUsed(node, index)
    Dim list, i
    FrequencyUsed = False
    Set list = ProfilePart(node, "channels").childNodes
    For i = 0 To ChannelsInUse(node) - 1
        If NumberOf(list.item(i), "rx_freq_ndx") = index Or NumberOf(list.item(i), "tx_freq_ndx") = index Then
            FrequencyUsed = True
            Exit Function
        End If
    Next
End Function

Function CanDeleteFrequency(frequencies, index)
    CanDeleteFrequency = index < frequencies.childNodes.length And Not FrequencyUsed(frequencies, index)
End Function

' Removes an entry no channel in use refers to; the channels' indices after it move down by one.
Function DeleteFrequency(entry, index, msgA, confirm, styleB)
    Dim frequencies, channel, side, k
    If FrequencyUsed(entry, index) Then
        DeleteFrequency = Refuse(msgA, MsgFrequencyInUse)
        Exit Function
    End If
    Set frequencies = entry.parentNode
    frequencies.removeChild entry
    For Each channel In ProfilePart(frequencies, "channels").childNodes
        For Each side In Split("rx_freq_ndx tx_freq_ndx", " ")
            k = NumberOf(channel, side)
            If k > index Then
                channel.setAttribute side, CStr(k - 1)
            ElseIf k = index Then
                channel.setAttribute side, "0"
            End If
        Next
    Next
    SetMaxValidFrequencies frequencies
    DeleteFrequency = 0
End Function

' Whether a channel side using the entry would have to change its bandwidth or power.
Function SideMustChange(channel, bwName, powerName, bandwidth, power)
    SideMustChange = Not OptionAllows(CDbl(bandwidth), NumberOf(channel, bwName)) Or _
                     Not OptionAllows(CDbl(power), NumberOf(channel, powerName))
End Function

' Changes entry index. When channels in use on it would have to change, asks first (message 394).
Function SetFrequency(frequencies, index, hertz, bandwidth, power, compander, msgA, styleB, confirm)
    Dim entry, problem, list, i, channel, affected
    If Not IsWhole(index) Then
        SetFrequency = Refuse(msgA, MsgInvalidValue)
        Exit Function
    End If
    Set entry = FrequencyAt(frequencies, CDbl(index))
    If entry Is Nothing Then
        SetFrequency = Refuse(msgA, MsgInvalidValue)
        Exit Function
    End If
    problem = EntryProblem(frequencies, hertz, bandwidth, power, compander, entry, MsgFrequencyAlreadyExists)
    If problem <> 0 Then
        SetFrequency = Refuse(msgA, problem)
        Exit Function
    End If
    affected = False
    Set list = ProfilePart(frequencies, "channels").childNodes
    For i = 0 To ChannelsInUse(frequencies) - 1
        Set channel = list.item(i)
        If NumberOf(channel, "rx_freq_ndx") = CDbl(index) Then
            If SideMustChange(channel, "rx_bw", "talkaround_power", bandwidth, power) Then affected = True
        End If
        If NumberOf(channel, "tx_freq_ndx") = CDbl(index) Then
            If SideMustChange(channel, "tx_bw", "repeater_power", bandwidth, power) Then affected = True
        End If
    Next
    If affected And confirm = 0 Then
        msgA = MsgChannelsChange
        styleB = YesNoQuestion
        SetFrequency = 1
        Exit Function
    End If
    WriteEntry entry, hertz, bandwidth, power, compander
    For i = 0 To ChannelsInUse(frequencies) - 1
        Set channel = list.item(i)
        If NumberOf(channel, "rx_freq_ndx") = CDbl(index) Then FollowEntry channel, entry, "rx_bw", "talkaround_power"
        If NumberOf(channel, "tx_freq_ndx") = CDbl(index) Then FollowEntry channel, entry, "tx_bw", "repeater_power"
    Next
    SetFrequency = 0
End Function

'  One field of an entry changes as the whole entry would (SetFrequency).
Function SetFrequencyValue(element, attribute, value, msgA, confirm, styleB)
    Dim hertz, bandwidth, power
    hertz = NumberOf(element, "freq")
    bandwidth = NumberOf(element, "bandwidth")
    power = NumberOf(element, "power_level")
    Select Case attribute.nodeName
        Case "freq"
            hertz = value
        Case "bandwidth"
            bandwidth = value
        Case "power_level"
            power = value
    End Select
    SetFrequencyValue = SetFrequency(element.parentNode, PositionOf(element), hertz, bandwidth, power, _
                                     NumberOf(element, "compander_lle_mode"), msgA, styleB, confirm)
End Function

' Compander ON (2) or OFF (3).
Function SetCompander(element, attribute, value, msgA, confirm, styleB)
    SetCompander = StoreChoice(element, attribute, value, "2 3", msgA)
    If SetCompander <> 0 Then msgA = MsgCompander
End Function
