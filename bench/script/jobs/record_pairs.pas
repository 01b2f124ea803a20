type
  TLine = record
    Article: Integer;
    Qty: Integer;
    Price: Double;
  end;

var
  lines: array of TLine;
  i, j, n, same: Integer;
  total: Double;
begin
  n := 6000;
  SetLength(lines, n);
  for i := 0 to n - 1 do
  begin
    lines[i].Article := i mod 97;
    lines[i].Qty := 1 + i mod 13;
    lines[i].Price := 10.0 + (i mod 50) * 0.5;
  end;
  same := 0;
  total := 0;
  for i := 0 to n - 1 do
    for j := i + 1 to n - 1 do
      if lines[i].Article = lines[j].Article then
      begin
        same := same + 1;
        total := total + lines[j].Qty * lines[j].Price;
      end;
  if (same <> 182573) or (total <> 28475993.0) then
    RaiseException(erCustomError, 'Record pairs: ' + IntToStr(same) + ' ' + FloatToStr(total));
end.
