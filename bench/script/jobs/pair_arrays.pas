var a: array of Integer; r, i, k, s: Integer;
begin
  SetLength(a, 1000);
  for r := 1 to 500 do
  begin
    s := 0;
    for k := 1 to 50 do
    begin
      for i := 0 to 999 do a[i] := i * 3;
      for i := 0 to 999 do s := s + a[i];
    end;
  end;
  if s <> 74925000 then RaiseException(erCustomError, 'Arrays: ' + IntToStr(s));
end.
