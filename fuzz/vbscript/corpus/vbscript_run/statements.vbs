Option Explicit
Dim a(3), s
s = "x" & Mid("abc", 2) & Chr(65)
Select Case s
 Case "xbcA": a(1) = 1
 Case Else: ReDim Preserve a(5)
End Select
For Each v In Split("1 2 3", " ")
 If CLng(v) > 1 Then Exit For
Next
