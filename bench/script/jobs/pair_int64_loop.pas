var r, i: Integer; s, k: Int64;
begin
  for r := 1 to 40 do
  begin
    s := 0;
    for i := 1 to 1000000 do
    begin
      k := i;
      s := s + k * k mod 7;
    end;
  end;
  if s <> 1999999 then RaiseException(erCustomError, 'Int64Loop: ' + IntToStr(s));
end.
