// A sales ledger kept in Currency: line amounts of price times quantity, customer discounts and
// the three rates of value added tax applied as Currency factors, each result rounded to whole ore
// (halves to the even ore), totals per rate, and a customer's balance against payments.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

var
  Cent: Currency;
  Rates, Discounts: array[0..3] of Currency;

// The amount rounded to whole ore.
function ToOre(amount: Currency): Currency;
begin
  Result := Round(amount * 100) * Cent;
end;

// A total of whole ore as crowns, a comma and the ore (Round and Trunc give 32-bit integers, so
// the crowns and the ore are taken apart).
function AmountText(amount: Currency): string;
var
  crowns: Integer;
begin
  crowns := Trunc(amount);
  Result := IntToStr(crowns) + ',' + PadZ(IntToStr(Round((amount - crowns) * 100)), 2);
end;

var
  net, vat, price, balance, lowest, paid: Currency;
  netByRate, vatByRate: array[0..3] of Currency;
  i, k, seed, qty, rate, overdrawn, lines: Integer;
  text: string;
begin
  Cent := 0.01;
  Rates[0] := 0.25;
  Rates[1] := 0.12;
  Rates[2] := 0.06;
  Rates[3] := 0;
  Discounts[0] := 1;
  Discounts[1] := 0.98;
  Discounts[2] := 0.95;
  Discounts[3] := 0.9;
  for k := 0 to 3 do
  begin
    netByRate[k] := 0;
    vatByRate[k] := 0;
  end;
  balance := 0;
  lowest := 0;
  overdrawn := 0;
  lines := 0;
  seed := 2718;
  for i := 1 to 120000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    price := ((seed shr 4) mod 250000) * Cent;
    qty := 1 + (seed shr 22) mod 24;
    rate := (seed shr 2) mod 4;
    net := ToOre(price * qty * Discounts[(seed shr 12) mod 4]);
    vat := ToOre(net * Rates[rate]);
    netByRate[rate] := netByRate[rate] + net;
    vatByRate[rate] := vatByRate[rate] + vat;
    balance := balance + net + vat;
    lines := lines + 1;
    if i mod 3 = 0 then
    begin
      paid := ToOre(balance * Discounts[(seed shr 9) mod 4]) + 1000;
      balance := balance - paid;
      if balance < 0 then overdrawn := overdrawn + 1;
      if balance < lowest then lowest := balance;
    end;
  end;
  text := '';
  for k := 0 to 3 do
    text := text + ' ' + AmountText(netByRate[k]) + '/' + AmountText(vatByRate[k]);
  Emit('lines ' + IntToStr(lines) + text + ' balance ' + IntToStr(Round(balance * 100)) + ' lowest ' +
    IntToStr(Round(lowest * 100)) + ' overdrawn ' + IntToStr(overdrawn));
end.
