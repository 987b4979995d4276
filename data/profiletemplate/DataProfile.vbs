Option Explicit
