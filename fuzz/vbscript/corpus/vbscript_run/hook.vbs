Option Explicit
Dim gCount
Function SetVal(element, attribute, value, msgA, confirm, styleB)
    Dim list, i, n
    On Error Resume Next
    Set list = element.ownerDocument.documentElement.selectNodes("dfns:channels/dfns:channel")
    For i = 0 To list.length - 1
        If list.item(i).getAttribute("name") = attribute.value Then n = n + 1
    Next
    If CLng(value) > 9 Then msgA = 261: SetVal = 1: Exit Function
    element.setAttribute attribute.nodeName, value
    Set n = element.cloneNode(True)
    element.parentNode.appendChild n
    gCount = gCount + 1
    SetVal = 0
End Function
Sub Spin(x)
    Do While x.childNodes.length < 100
        x.appendChild x.firstChild.cloneNode(False)
    Loop
End Sub
