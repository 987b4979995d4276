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
