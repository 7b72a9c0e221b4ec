  ; "Open with" Stampora for the photos it takes, for every user of this Windows.
  WriteRegStr SHCTX "Software\Classes\Applications\stampora.exe" "FriendlyAppName" "Stampora"
  WriteRegStr SHCTX "Software\Classes\Applications\stampora.exe\shell\open\command" "" '"$INSTDIR\stampora.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\Applications\stampora.exe\SupportedTypes" ".jpg" ""
  WriteRegStr SHCTX "Software\Classes\Applications\stampora.exe\SupportedTypes" ".jpeg" ""
  WriteRegStr SHCTX "Software\Classes\Applications\stampora.exe\SupportedTypes" ".heic" ""
  WriteRegStr SHCTX "Software\Classes\Stampora.Photo" "" "Stampora"
  WriteRegStr SHCTX "Software\Classes\Stampora.Photo\DefaultIcon" "" '"$INSTDIR\stampora.exe",0'
  WriteRegStr SHCTX "Software\Classes\Stampora.Photo\shell\open\command" "" '"$INSTDIR\stampora.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.jpg\OpenWithProgids" "Stampora.Photo" ""
  WriteRegStr SHCTX "Software\Classes\.jpeg\OpenWithProgids" "Stampora.Photo" ""
  WriteRegStr SHCTX "Software\Classes\.heic\OpenWithProgids" "Stampora.Photo" ""
