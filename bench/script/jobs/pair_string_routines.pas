var r, i, n: Integer; s, t: string;
begin
  for r := 1 to 60 do
  begin
    n := 0;
    for i := 1 to 20000 do
    begin
      t := 'Item ' + IntToStr(i);
      s := Copy(t, 1, 4) + ';';
      if Pos('9', t) > 0 then n := n + Length(s);
    end;
  end;
  if n <> 34390 then RaiseException(erCustomError, 'StringRoutines: ' + IntToStr(n));
end.
