var r, i, s: Integer;
begin
  for r := 1 to 60 do
  begin
    s := 0;
    for i := 1 to 1000000 do s := s + i mod 7;
  end;
  if s <> 2999998 then RaiseException(erCustomError, 'Loop: ' + IntToStr(s));
end.
